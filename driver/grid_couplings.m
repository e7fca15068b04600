function [W, varargout] = grid_couplings(sz, connectivity, lambda, img, sigma, varargin)
  % GRID_COUPLINGS Sparse couplings of the pixels of an image grid.
  %   W = GRID_COUPLINGS(SZ, CONNECTIVITY, LAMBDA) returns the N-by-N sparse symmetric
  %   couplings of a grid of SZ = [ROWS COLS] pixels, N = ROWS*COLS, numbered as IMG(:)
  %   numbers them (column by column); SZ may be SIZE(IMG) of a colour image (its third
  %   element, the channels, is not read). CONNECTIVITY is 4 (each pixel coupled to its
  %   left, right, upper and lower neighbour) or 8 (the diagonal neighbours too). A
  %   horizontal or vertical pair is coupled with weight LAMBDA, a diagonal pair with
  %   LAMBDA/sqrt(2), so a straight boundary costs about the same in every direction.
  %
  %   W = GRID_COUPLINGS(SZ, CONNECTIVITY, LAMBDA, IMG, SIGMA) makes the weights
  %   contrast-sensitive: the pair of pixels p, q is coupled with its weight above times
  %   exp(-(IMG(p) - IMG(q))^2 / (2*SIGMA^2)), so that a boundary is cheap where the
  %   image changes sharply. IMG is a ROWS-by-COLS real image (a grey level per pixel), or
  %   ROWS-by-COLS-by-C (a colour image), whose squared difference is summed over the
  %   channels. An integer IMG is mapped onto [0, 1] as im2double maps it (uint8 divided
  %   by 255, uint16 by 65535, a signed class from its least value to its greatest), so
  %   that SIGMA is in the units of [0, 1] for it: a SIGMA above 1, which only grey levels
  %   could mean, is refused (:sigma) with the fix (SIGMA / 255 for uint8). Any other IMG
  %   is taken as it is, SIGMA in its units. Take SIGMA near the difference between two
  %   neighbours of one region (about sqrt(2) times the noise's standard deviation) or a
  %   little above: pairs that differ by much more are nearly uncoupled. LAMBDA weighs against the unary costs as in
  %   IMAGE_UNARY_COSTS (see its help).
  %
  %   SZ, LAMBDA and SIGMA of any real numeric class are used as doubles. NaN or infinite pixel
  %   values, and sizes that are not finite whole numbers, are refused.
  %
  %   Errors: grid_couplings:nargin, :nargout, :size, :connectivity, :lambda, :image and
  %   :sigma.
  %
  %   The diagonal of W is empty. W suits every routine that takes couplings:
  %   UNIFORM_LABEL_SWEEP, MATRIX_LABEL_SWEEP, MULTISCALE_LABELING, LABELING_ENERGY.
  %
  %   Example:
  %     W = grid_couplings([256 256], 4, 1.5);          % uniform 4-connected weights
  %     W = grid_couplings(size(I), 8, 2, I, 0.1);      % contrast-sensitive, 8-connected
  %
  %   See also MULTISCALE_LABELING, LABELING_ENERGY, IMAGE_UNARY_COSTS.
  if nargin ~= 3 && nargin ~= 5
    error('grid_couplings:nargin', 'grid_couplings takes 3 or 5 arguments, not %d', nargin);
  end
  check_outputs('grid_couplings', nargout, 1);
  [rows, cols] = grid_size(sz, 'grid_couplings');
  if ~(isnumeric(connectivity) && isreal(connectivity) && ~issparse(connectivity)) || ...
      ~(isequal(connectivity, 4) || isequal(connectivity, 8))
    error('grid_couplings:connectivity', 'CONNECTIVITY must be 4 or 8; got %s', ...
          describe_value(connectivity));
  end
  if ~isnumeric(lambda) || ~isscalar(lambda) || ~isreal(lambda) || issparse(lambda) || ...
      ~(double(lambda) >= 0) || isinf(double(lambda))
    error('grid_couplings:lambda', 'LAMBDA must be a finite real scalar of at least 0; got %s', ...
          describe_value(lambda));
  end
  % Everything in double, whatever the class of the arguments (an integer LAMBDA would
  % round every weight).
  lambda = double(lambda);
  contrast = nargin == 5;
  if contrast
    if ~(isnumeric(img) || islogical(img)) || ~isreal(img) || issparse(img) || ...
        ndims(img) > 3 || size(img, 1) ~= rows || size(img, 2) ~= cols
      error('grid_couplings:image', ...
            'IMG must be a real full %d-by-%d image (SZ), grey or with channels; got %s', ...
            rows, cols, describe_value(img));
    end
    kind = class(img);
    img = reshape(pixel_values(img), rows * cols, []);
    if ~all(isfinite(img(:)))
      error('grid_couplings:image', 'IMG must hold finite values; it holds NaN or Inf');
    end
    if ~isnumeric(sigma) || ~isscalar(sigma) || ~isreal(sigma) || issparse(sigma) || ...
        ~(double(sigma) > 0) || isinf(double(sigma))
      error('grid_couplings:sigma', 'SIGMA must be a finite real scalar above 0; got %s', ...
            describe_value(sigma));
    end
    sigma = double(sigma);
    % A sigma that only grey levels could mean, with an integer image.
    check_integer_units('grid_couplings', kind, [], sigma);
  end

  N = rows * cols;
  index = reshape(1:N, rows, cols);
  % Each pair once, as [first second weight-factor]: right, down and, for 8, both diagonals.
  pairs = {pair_list(index(:, 1:end-1), index(:, 2:end), 1), ...
           pair_list(index(1:end-1, :), index(2:end, :), 1)};
  if connectivity == 8
    pairs{end+1} = pair_list(index(1:end-1, 1:end-1), index(2:end, 2:end), 1 / sqrt(2));
    pairs{end+1} = pair_list(index(2:end, 1:end-1), index(1:end-1, 2:end), 1 / sqrt(2));
  end
  pairs = vertcat(pairs{:});
  if isempty(pairs)
    W = sparse(N, N);
    return;
  end
  w = lambda * pairs(:, 3);
  if contrast
    % The squared colour difference in units of SIGMA, divided before squaring, so that a
    % tiny SIGMA gives weights of 0, never 0/0.
    d2 = zeros(size(w));
    for c = 1:size(img, 2)
      d2 = d2 + ((img(pairs(:, 1), c) - img(pairs(:, 2), c)) / sigma) .^ 2;
    end
    w = w .* exp(-d2 / 2);
  end
  W = sparse([pairs(:, 1); pairs(:, 2)], [pairs(:, 2); pairs(:, 1)], [w; w], N, N);
end

function p = pair_list(first, second, factor)
  p = [first(:), second(:), repmat(factor, numel(first), 1)];
end
