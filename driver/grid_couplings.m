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
  %   little above: pairs that differ by much more are nearly uncoupled. LAMBDA weighs
  %   against the unary costs as in IMAGE_UNARY_COSTS (see its help, and below).
  %
  %   Choosing LAMBDA. Against unary costs in units of the noise (IMAGE_UNARY_COSTS, sigma
  %   the noise's standard deviation), take LAMBDA = 2 on a noisy image; take the median
  %   gap g between each pixel's least and second-least unary cost when it is larger:
  %       s = sort(U, 2);  g = median(s(:, 2) - s(:, 1));  lambda = max(2, g);
  %   On a clean photograph, sigma estimated as the spread of the pixels about their
  %   nearest level measures texture and shading, not noise; the costs are then large
  %   (g from 2.5 to 10 on the photographs measured) and LAMBDA = 1 hardly smooths (ICM
  %   and MULTISCALE_LABELING differed on 0.4 to 2% of the pixels), where LAMBDA = g
  %   moved 6 to 13% of the pixels off their per-pixel level and left 0.02% or fewer
  %   lone pixels (no 4-neighbour of their label) with 4 levels, 0.15 to 0.72% with 8.
  %   Measured on three photographs (one grey, two colour) and a generated image, with 4
  %   and 8 levels, with noise of 0.1 added: LAMBDA = 2 labelled within 0.6 points of the
  %   best weight tried (0.25 g to 4 g, 1 and 2) in 7 of the 8 cases; LAMBDA = 1 fell 4
  %   to 28 points below the best in 4 of them; max(2, g) came within 0.6 points in 6 of
  %   8. With many levels the best weight may be larger (2 g: 81.7% right against 63.0%
  %   at LAMBDA = 2 on the grey photograph with 8 levels). LABELING_ENERGY's parts, [E,
  %   EDATA, EPAIR], show how much the prior weighs. The tables: doc/options.md, in the
  %   folder doc beside this file in the package and the archive
  %   (fullfile(fileparts(which('grid_couplings')), 'doc', 'options.md')), and in the
  %   source tree.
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
  if ~contrast
    img = [];
    sigma = [];
  end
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
  % The neighbours of a pixel as [row offset, column offset, weight factor], in the order
  % of their pixel numbers (so of a column of W): left column, then up, down, right
  % column; the diagonal ones within their columns.
  if connectivity == 4
    offsets = [0 -1 1; -1 0 1; 1 0 1; 0 1 1];
  else
    offsets = [-1 -1 1/sqrt(2); 0 -1 1; 1 -1 1/sqrt(2); -1 0 1; 1 0 1; ...
               -1 1 1/sqrt(2); 0 1 1; 1 1 1/sqrt(2)];
  end
  % Every neighbour pair, each way: 2 per horizontal or vertical pair, and per diagonal.
  pairs = rows * max(cols - 1, 0) + max(rows - 1, 0) * cols;
  if connectivity == 8
    pairs = pairs + 2 * max(rows - 1, 0) * max(cols - 1, 0);
  end
  if pairs == 0 || lambda == 0
    W = sparse(N, N);
    return;
  end
  % W is made with room for all its entries and filled a block of image columns at a
  % time, in column order, so that each block is put in place: the peak is W and one
  % block, where a list of all the pairs would take twice W and more. (Contrast weights
  % that underflow to 0 are not stored; their room stays unused.)
  W = spalloc(N, N, 2 * pairs);
  block = max(1, floor(2^16 / rows));
  for c0 = 1:block:cols
    c1 = min(cols, c0 + block - 1);
    W(:, (c0 - 1) * rows + 1 : c1 * rows) = column_block(rows, cols, c0, c1, offsets, ...
                                                         lambda, img, sigma, contrast);
  end
end

% The columns of W of the pixels of image columns C0 to C1: an N-by-(rows*(C1-C0+1))
% sparse block, its entries listed in the order in which W stores them (column by
% column, rows ascending), which sparse() takes fastest.
function B = column_block(rows, cols, c0, c1, offsets, lambda, img, sigma, contrast)
  n = rows * (c1 - c0 + 1);
  r = repmat(1:rows, 1, c1 - c0 + 1);      % each pixel's row and column in the image
  c = repelem(c0:c1, rows);
  rq = r + offsets(:, 1);                  % each neighbour's row and column
  cq = c + offsets(:, 2);
  [k, j] = find(rq >= 1 & rq <= rows & cq >= 1 & cq <= cols);
  clear rq cq;
  p = (c0 - 1) * rows + j;                 % the pixel of the column
  q = p + offsets(k, 1) + offsets(k, 2) * rows;   % its neighbour, the row
  w = lambda * offsets(k, 3);
  if contrast
    % The squared colour difference in units of SIGMA, divided before squaring, so that a
    % tiny SIGMA gives weights of 0, never 0/0.
    d2 = zeros(size(w));
    for ch = 1:size(img, 2)
      d2 = d2 + ((img(p, ch) - img(q, ch)) / sigma) .^ 2;
    end
    w = w .* exp(-d2 / 2);
  end
  B = sparse(q, j, w, rows * cols, n);
end
