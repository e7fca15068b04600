function W = grid_couplings(sz, connectivity, lambda, img, sigma)
  % GRID_COUPLINGS Sparse couplings of the pixels of an image grid.
  %   W = GRID_COUPLINGS(SZ, CONNECTIVITY, LAMBDA) returns the N-by-N sparse symmetric
  %   couplings of a grid of SZ = [ROWS COLS] pixels, N = ROWS*COLS, numbered as IMG(:)
  %   numbers them (column by column). CONNECTIVITY is 4 (each pixel coupled to its
  %   left, right, upper and lower neighbour) or 8 (the diagonal neighbours too). A
  %   horizontal or vertical pair is coupled with weight LAMBDA, a diagonal pair with
  %   LAMBDA/sqrt(2), so a straight boundary costs about the same in every direction.
  %
  %   W = GRID_COUPLINGS(SZ, CONNECTIVITY, LAMBDA, IMG, SIGMA) makes the weights
  %   contrast-sensitive: the pair of pixels p, q is coupled with its weight above times
  %   exp(-(IMG(p) - IMG(q))^2 / (2*SIGMA^2)), so that a boundary is cheap where the
  %   image changes sharply. IMG is a ROWS-by-COLS real image (a grey level per pixel).
  %
  %   The diagonal of W is empty. W suits every routine that takes couplings:
  %   UNIFORM_LABEL_SWEEP, MATRIX_LABEL_SWEEP, MULTISCALE_LABELING, LABELING_ENERGY.
  %
  %   Example:
  %     W = grid_couplings([256 256], 4, 1.5);          % uniform 4-connected weights
  %     W = grid_couplings(size(I), 8, 2, I, 0.1);      % contrast-sensitive, 8-connected
  %
  %   See also MULTISCALE_LABELING, LABELING_ENERGY.
  if nargin ~= 3 && nargin ~= 5
    error('grid_couplings:nargin', 'grid_couplings takes 3 or 5 arguments');
  end
  if ~isnumeric(sz) || numel(sz) ~= 2 || any(sz < 0) || any(sz ~= round(sz))
    error('grid_couplings:size', 'SZ must be [ROWS COLS], two whole numbers of at least 0');
  end
  if ~isequal(connectivity, 4) && ~isequal(connectivity, 8)
    error('grid_couplings:connectivity', 'CONNECTIVITY must be 4 or 8');
  end
  if ~isnumeric(lambda) || ~isscalar(lambda) || ~isreal(lambda) || ~(lambda >= 0) || isinf(lambda)
    error('grid_couplings:lambda', 'LAMBDA must be a finite real scalar of at least 0');
  end
  rows = double(sz(1)); cols = double(sz(2));
  contrast = nargin == 5;
  if contrast
    if ~isnumeric(img) || ~isreal(img) || ~isequal(size(img), [rows cols])
      error('grid_couplings:image', 'IMG must be a real image of size SZ');
    end
    if ~isnumeric(sigma) || ~isscalar(sigma) || ~isreal(sigma) || ~(sigma > 0) || isinf(sigma)
      error('grid_couplings:sigma', 'SIGMA must be a finite real scalar above 0');
    end
    img = double(img);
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
    d = img(pairs(:, 1)) - img(pairs(:, 2));
    w = w .* exp(-(d .^ 2) / (2 * sigma^2));
  end
  W = sparse([pairs(:, 1); pairs(:, 2)], [pairs(:, 2); pairs(:, 1)], [w; w], N, N);
end

function p = pair_list(first, second, factor)
  p = [first(:), second(:), repmat(factor, numel(first), 1)];
end
