function [levels, l, varargout] = image_levels(img, k, maxIterations, varargin)
  % IMAGE_LEVELS Grey or colour levels of K classes of an image, by k-means.
  %   LEVELS = IMAGE_LEVELS(IMG, K) returns the K-by-C levels (one row per class, one
  %   column per channel) of the pixels of IMG, a ROWS-by-COLS grey image (C = 1) or a
  %   ROWS-by-COLS-by-C colour image (C = 3 for RGB). The levels are in the units of
  %   [0, 1] for an integer image, which is mapped as im2double maps it (uint8 divided by
  %   255, uint16 by 65535, a signed class from its least value to its greatest); a
  %   double, single or logical image is taken as it is (in double).
  %   The levels are the centres of Lloyd's k-means on the pixel values. It starts without
  %   chance, so one image always gives the same levels: from the mean values of K groups
  %   of equal size of the pixels ordered by their mean over the channels (and, for a
  %   colour image, ordered by each channel), and from the farthest-first choice (the
  %   pixel nearest the mean, then each time the pixel farthest from those taken); it
  %   keeps the result of least summed squared distance. Rows are sorted by their mean
  %   over the channels, the darkest first.
  %   An image of more than 16384 pixels is clustered on 8192 of them, evenly spaced in
  %   the order of IMG(:); then every pixel goes to its nearest level, the levels become
  %   the means of their classes (unless MAXITERATIONS is 0) and every pixel goes once
  %   more to its nearest level. This keeps the time well below that of one
  %   MULTISCALE_LABELING run on the image.
  %
  %   [LEVELS, L] = IMAGE_LEVELS(...) also returns the N-by-1 labels of the last
  %   assignment, each pixel's nearest level (N = ROWS*COLS, pixels numbered as IMG(:,:,1)
  %   numbers them).
  %
  %   IMAGE_LEVELS(IMG, K, MAXITERATIONS) makes at most MAXITERATIONS rounds from each
  %   start (default 100); a start stops earlier when no pixel changes its class. A class
  %   that loses all its pixels keeps its level. K must be a whole number from 1 to the
  %   number of pixels; NaN and infinite pixel values are refused. Values of any finite
  %   magnitude are clustered (huge ones scaled by a power of two, exactly, on the way).
  %
  %   Errors: image_levels:nargin, :nargout, :image, :k and :maxIterations.
  %
  %   Example:
  %     levels = image_levels(img, 3);
  %     U = image_unary_costs(img, levels, 0.1);
  %
  %   See also IMAGE_UNARY_COSTS, LABELS_TO_IMAGE, MULTISCALE_LABELING.
  if nargin < 2 || nargin > 3
    error('image_levels:nargin', 'image_levels takes 2 or 3 arguments, not %d', nargin);
  end
  check_outputs('image_levels', nargout, 2);
  if nargin < 3
    maxIterations = 100;
  end
  X = image_pixels(img, 'image_levels');
  n = size(X, 1);
  if ~is_whole_scalar(k) || k < 1 || k > n
    error('image_levels:k', ...
          'K must be a whole number from 1 to the number of pixels (%d); got %s', n, ...
          describe_value(k));
  end
  if ~((is_whole_scalar(maxIterations) || isequal(maxIterations, Inf)) && maxIterations >= 0)
    error('image_levels:maxIterations', ...
          'MAXITERATIONS must be a whole number of at least 0, or Inf; got %s', ...
          describe_value(maxIterations));
  end
  k = double(k);
  C = size(X, 2);
  % Values so large that their squares or sums could overflow are divided by a power of
  % two (exact); the levels are multiplied back at the end.
  scale = 1;
  [~, exponent] = log2(max(abs(X(:))));
  if exponent > 500
    scale = pow2(exponent - 1);
    X = X / scale;
  end
  % The starts and Lloyd's steps on an evenly spaced sample of a large image.
  sampled = n > 2^14;
  Xs = X;
  if sampled
    Xs = X(unique(round(linspace(1, n, 2^13))), :);
  end

  % Starts without chance: the pixels ordered by their mean over the channels (and, for
  % colour, by each channel) and cut into K groups of equal size, and the farthest-first
  % choice. Each start runs Lloyd's steps; the levels of least squared distance win (the
  % first on a tie).
  keys = Xs;
  if C > 1
    keys = [mean(Xs, 2), Xs];
  end
  ns = size(Xs, 1);
  best = Inf;
  for s = 1:size(keys, 2) + 1
    if s <= size(keys, 2)
      [~, order] = sort(keys(:, s));
      group = zeros(ns, 1);
      group(order) = min(k, floor((0:ns - 1)' * k / ns) + 1);
      start = class_means(Xs, group, k, zeros(k, C));
    else
      start = farthest_first(Xs, k);
    end
    [candidate, labels, spread] = lloyd(Xs, start, k, maxIterations);
    if s == 1 || spread < best
      best = spread;
      levels = candidate;
      l = labels;
    end
  end
  if sampled
    l = nearest_level(X, levels);
    if maxIterations > 0
      levels = class_means(X, l, k, levels);
      l = nearest_level(X, levels);
    end
  end
  [~, rank] = sort(mean(levels, 2));
  levels = levels(rank, :) * scale;
  relabel(rank) = 1:k;
  l = relabel(l);
  l = l(:);
end

function [levels, l, spread] = lloyd(X, levels, k, maxIterations)
  [l, spread] = nearest_level(X, levels);
  iteration = 0;
  while iteration < maxIterations
    iteration = iteration + 1;
    levels = class_means(X, l, k, levels);
    [next, spread] = nearest_level(X, levels);
    if isequal(next, l)
      break;
    end
    l = next;
  end
end

% The pixel nearest the mean of all, then each time the pixel farthest from the levels
% taken so far.
function levels = farthest_first(X, k)
  [~, first] = min(sum((X - mean(X, 1)) .^ 2, 2));
  levels = X(first, :);
  d = sum((X - levels) .^ 2, 2);
  for a = 2:k
    [~, next] = max(d);
    levels(a, :) = X(next, :);
    d = min(d, sum((X - X(next, :)) .^ 2, 2));
  end
end

% Each class's mean over its pixels (a class without pixels keeps its level).
function levels = class_means(X, l, k, levels)
  member = sparse(l, (1:size(X, 1))', 1, k, size(X, 1));
  counts = full(sum(member, 2));
  sums = full(member * X);
  filled = counts > 0;
  levels(filled, :) = sums(filled, :) ./ counts(filled);
end

% Each pixel's nearest level (squared distance over the channels), the lowest on a tie,
% and the sum of those squared distances.
function [l, spread] = nearest_level(X, levels)
  d = zeros(size(X, 1), size(levels, 1));
  for c = 1:size(X, 2)
    d = d + (X(:, c) - levels(:, c).') .^ 2;
  end
  [d, l] = min(d, [], 2);
  spread = sum(d);
end

function ok = is_whole_scalar(x)
  ok = (isnumeric(x) || islogical(x)) && isscalar(x) && isreal(x) && ~issparse(x) && ...
       isfinite(double(x)) && double(x) == round(double(x));
end
