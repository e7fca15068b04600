function [U, varargout] = image_unary_costs(img, levels, sigma, varargin)
  % IMAGE_UNARY_COSTS Unary costs of an image's pixels against the levels of the labels.
  %   U = IMAGE_UNARY_COSTS(IMG, LEVELS, SIGMA) returns the N-by-L unary costs, one row per
  %   pixel (N = ROWS*COLS, numbered as IMG(:,:,1) numbers them), as MULTISCALE_LABELING,
  %   ICM_SWEEPS and UNIFORM_LABEL_SWEEP take them:
  %       U(i, a) = sum_c (IMG(i, c) - LEVELS(a, c))^2 / (2 * SIGMA^2),
  %   the negative log-likelihood (less a constant) of pixel i under label a when the
  %   image is label a's level plus Gaussian noise of standard deviation SIGMA. IMG is a
  %   ROWS-by-COLS grey image or a ROWS-by-COLS-by-C colour image of any real numeric
  %   class (computed in double), LEVELS the L-by-C levels (one row per label, as
  %   IMAGE_LEVELS gives them; a grey image's levels may be a row or a column), SIGMA > 0.
  %   Units: an integer IMG (and integer LEVELS) is mapped onto [0, 1] as im2double maps
  %   it (uint8 divided by 255, uint16 by 65535, a signed class from its least value to
  %   its greatest), so that LEVELS and SIGMA are in the units of [0, 1] for it, as
  %   IMAGE_LEVELS gives them; a double, single or logical IMG is taken as it is, and
  %   LEVELS and SIGMA are in its units. With an integer IMG, levels in grey levels are
  %   given in its class (uint8([0; 128; 255]) for a uint8 IMG) and mapped like it; double
  %   LEVELS outside [0, 1] and a SIGMA above 1 (the whole range), which only grey levels
  %   could mean, are refused (:levels, :sigma) with the fix (LEVELS / 255, SIGMA / 255).
  %
  %   Choosing SIGMA and the coupling weight. The costs are in units of the noise: a
  %   pixel right on its level costs 0, one SIGMA away from it 1/2, and with levels D
  %   apart a pixel on one level pays D^2 / (2*SIGMA^2) for the other. Take SIGMA near the
  %   noise's standard deviation in the image (the spread of the pixels of one region;
  %   sqrt(mean of the squared distance of each pixel to its nearest level, per channel)
  %   is an estimate). The pair cost then weighs against these units: under a 4-connected
  %   Potts prior of weight LAMBDA (GRID_COUPLINGS(SZ, 4, LAMBDA)) a lone pixel among four
  %   neighbours of another label changes to their label when its own label saves it less
  %   than 4*LAMBDA, and a boundary costs LAMBDA per pixel of its length. Scaling the
  %   costs (SIGMA) and LAMBDA together changes nothing. The weight that suits, measured
  %   on photographs (GRID_COUPLINGS' help has the advice in full): LAMBDA = 2 on a noisy
  %   image, whose SIGMA is the noise; and the median gap g between each pixel's least and
  %   second-least cost when g is larger, as on a clean photograph, whose SIGMA is then
  %   its texture and shading within a level (small against the levels' spacing, so that
  %   LAMBDA = 1 moves only 3 to 7% of the pixels):
  %       s = sort(U, 2);  g = median(s(:, 2) - s(:, 1));  lambda = max(2, g);
  %   The tables: doc/options.md, in the folder doc beside this file in the package and
  %   the archive (fullfile(fileparts(which('image_unary_costs')), 'doc', 'options.md')),
  %   and in the source tree.
  %
  %   Errors: image_unary_costs:nargin, :nargout, :image, :levels and :sigma.
  %
  %   Example:
  %     levels = image_levels(img, 3);
  %     U = image_unary_costs(img, levels, 0.1);
  %     W = grid_couplings([size(img, 1) size(img, 2)], 4, 1.5);
  %     l = multiscale_labeling(U, W);
  %
  %   See also IMAGE_LEVELS, GRID_COUPLINGS, LABELS_TO_IMAGE, MULTISCALE_LABELING.
  if nargin ~= 3
    error('image_unary_costs:nargin', 'image_unary_costs takes 3 arguments, not %d', nargin);
  end
  check_outputs('image_unary_costs', nargout, 1);
  X = image_pixels(img, 'image_unary_costs');
  C = size(X, 2);
  if ~(isnumeric(levels) || islogical(levels)) || ~isreal(levels) || issparse(levels) || ...
      ~ismatrix(levels) || isempty(levels)
    error('image_unary_costs:levels', ...
          'LEVELS must be a real full L-by-C matrix (C = %d channels); got %s', C, ...
          describe_value(levels));
  end
  if C == 1 && size(levels, 1) == 1
    levels = levels(:);                  % a grey image's levels as a row
  end
  if size(levels, 2) ~= C || ~all(isfinite(double(levels(:))))
    error('image_unary_costs:levels', ...
          'LEVELS must be L-by-%d (one column per channel of IMG) and finite; got %s', C, ...
          describe_value(levels));
  end
  if ~(isnumeric(sigma) || islogical(sigma)) || ~isscalar(sigma) || ~isreal(sigma) || ...
      issparse(sigma) || ~(double(sigma) > 0) || ~isfinite(double(sigma))
    error('image_unary_costs:sigma', 'SIGMA must be a finite real scalar above 0; got %s', ...
          describe_value(sigma));
  end
  sigma = double(sigma);
  % Double levels or a sigma that only grey levels could mean, with an integer image.
  check_integer_units('image_unary_costs', class(img), levels, sigma);
  levels = pixel_values(levels);
  % Made a block of pixels at a time, into U, so that the peak is U and one block (a
  % whole-image expression would hold several arrays of U's size at once). Each
  % difference divided by SIGMA before it is squared, so that a tiny SIGMA does not turn
  % 2*SIGMA^2 into 0.
  N = size(X, 1);
  L = size(levels, 1);
  U = zeros(N, L);
  block = max(1, floor(2^18 / L));
  for first = 1:block:N
    i = first:min(N, first + block - 1);
    B = zeros(numel(i), L);
    for c = 1:C
      B = B + ((X(i, c) - levels(:, c).') / sigma) .^ 2;
    end
    B = B / 2;
    if ~all(isfinite(B(:)))
      error('image_unary_costs:sigma', ...
            'SIGMA = %g is too small for these values: a cost overflows or is NaN', sigma);
    end
    U(i, :) = B;
  end
end
