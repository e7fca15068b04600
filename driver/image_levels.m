function [levels, l] = image_levels(img, k, maxIterations)
  % IMAGE_LEVELS Grey or colour levels of K classes of an image, by k-means.
  %   LEVELS = IMAGE_LEVELS(IMG, K) returns the K-by-C levels (one row per class, one
  %   column per channel) of the pixels of IMG, a ROWS-by-COLS grey image (C = 1) or a
  %   ROWS-by-COLS-by-C colour image (C = 3 for RGB), of any real numeric class (computed
  %   in double, so an integer image gives levels on its own scale, 0 to 255 for uint8).
  %   The levels are the centres of Lloyd's k-means on the pixel values. It starts without
  %   chance, so one image always gives the same levels: from the mean values of K groups
  %   of equal size of the pixels ordered by their mean over the channels (and, for a
  %   colour image, ordered by each channel), and from the farthest-first choice (the
  %   pixel nearest the mean, then each time the pixel farthest from those taken); it
  %   keeps the result of least summed squared distance. Rows are sorted by their mean
  %   over the channels, the darkest first.
  %
  %   [LEVELS, L] = IMAGE_LEVELS(...) also returns the N-by-1 labels of the last
  %   assignment, each pixel's nearest level (N = ROWS*COLS, pixels numbered as IMG(:,:,1)
  %   numbers them).
  %
  %   IMAGE_LEVELS(IMG, K, MAXITERATIONS) makes at most MAXITERATIONS rounds from each
  %   start (default 100); a start stops earlier when no pixel changes its class. A class that loses all its pixels
  %   keeps its level. K must be a whole number from 1 to the number of pixels; NaN and
  %   infinite pixel values are refused.
  %
  %   Example:
  %     levels = image_levels(img, 3);
  %     U = image_unary_costs(img, levels, 0.1);
  %
  %   See also IMAGE_UNARY_COSTS, LABELS_TO_IMAGE, MULTISCALE_LABELING.
  if nargin < 2 || nargin > 3
    error('image_levels:nargin', 'image_levels takes 2 or 3 arguments, not %d', nargin);
  end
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

  % Starts without chance: the pixels ordered by their mean over the channels (and, for
  % colour, by each channel) and cut into K groups of equal size, and the farthest-first
  % choice. Each start runs Lloyd's steps; the levels of least squared distance win (the
  % first on a tie).
  keys = X;
  if C > 1
    keys = [mean(X, 2), X];
  end
  best = Inf;
  for s = 1:size(keys, 2) + 1
    if s <= size(keys, 2)
      [~, order] = sort(keys(:, s));
      group = zeros(n, 1);
      group(order) = min(k, floor((0:n - 1)' * k / n) + 1);
      start = class_means(X, group, k, zeros(k, C));
    else
      start = farthest_first(X, k);
    end
    [candidate, labels, spread] = lloyd(X, start, k, maxIterations);
    if spread < best
      best = spread;
      levels = candidate;
      l = labels;
    end
  end
  [~, rank] = sort(mean(levels, 2));
  levels = levels(rank, :);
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

function levels = class_means(X, l, k, levels)
  counts = accumarray(l, 1, [k 1]);
  for c = 1:size(X, 2)
    sums = accumarray(l, X(:, c), [k 1]);
    filled = counts > 0;
    levels(filled, c) = sums(filled) ./ counts(filled);
  end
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
