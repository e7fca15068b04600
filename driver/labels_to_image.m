function out = labels_to_image(l, sz, levels)
  % LABELS_TO_IMAGE A labelling of an image's pixels back to an image.
  %   LABELMAP = LABELS_TO_IMAGE(L, SZ) returns the ROWS-by-COLS double matrix of the N
  %   labels L (N = ROWS*COLS, in the order of IMG(:,:,1)(:), as MULTISCALE_LABELING
  %   returns them). SZ is [ROWS COLS], or the size of the image (SIZE(IMG): a third
  %   element, the channels, is ignored here).
  %
  %   SEGMENTED = LABELS_TO_IMAGE(L, SZ, LEVELS) gives each pixel the level of its label:
  %   a ROWS-by-COLS image for grey levels (L-by-1 or 1-by-L), ROWS-by-COLS-by-C for the
  %   L-by-C colour levels of IMAGE_LEVELS. Labels must be whole numbers from 1 to the
  %   number of levels.
  %
  %   Example:
  %     l = multiscale_labeling(U, W);
  %     imwrite(labels_to_image(l, size(img), levels), 'segmented.png');
  %
  %   See also IMAGE_LEVELS, IMAGE_UNARY_COSTS, MULTISCALE_LABELING.
  if nargin ~= 2 && nargin ~= 3
    error('labels_to_image:nargin', 'labels_to_image takes 2 or 3 arguments, not %d', nargin);
  end
  if ~isnumeric(sz) || ~isreal(sz) || issparse(sz) || ~isvector(sz) || numel(sz) < 2 || ...
      numel(sz) > 3 || ~all(isfinite(double(sz))) || any(double(sz) < 0) || ...
      any(double(sz) ~= round(double(sz)))
    error('labels_to_image:size', ...
          'SZ must be [ROWS COLS] or size(IMG), whole numbers of at least 0; got %s', ...
          describe_value(sz));
  end
  rows = double(sz(1));
  cols = double(sz(2));
  N = rows * cols;
  if ~(isnumeric(l) || islogical(l)) || ~isreal(l) || issparse(l) || numel(l) ~= N
    error('labels_to_image:labels', 'L must be %d real labels (ROWS*COLS); got %s', N, ...
          describe_value(l));
  end
  l = double(l(:));
  if nargin < 3
    if any(l ~= round(l)) || any(~isfinite(l))
      error('labels_to_image:labels', 'L must hold whole labels');
    end
    out = reshape(l, rows, cols);
    return;
  end
  if ~(isnumeric(levels) || islogical(levels)) || ~isreal(levels) || issparse(levels) || ...
      ~ismatrix(levels) || isempty(levels)
    error('labels_to_image:levels', 'LEVELS must be a real full L-by-C matrix; got %s', ...
          describe_value(levels));
  end
  levels = double(levels);
  if size(levels, 1) == 1
    levels = levels(:);                  % grey levels as a row
  end
  L = size(levels, 1);
  if any(l ~= round(l)) || any(l < 1) || any(l > L)
    error('labels_to_image:labels', 'L must hold whole labels from 1 to %d (one per level)', L);
  end
  out = reshape(levels(l, :), rows, cols, size(levels, 2));
end
