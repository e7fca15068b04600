function [out, varargout] = labels_to_image(l, sz, levels, varargin)
  % LABELS_TO_IMAGE A labelling of an image's pixels back to an image.
  %   LABELMAP = LABELS_TO_IMAGE(L, SZ) returns the ROWS-by-COLS double matrix of the N
  %   labels L (N = ROWS*COLS, in the order of IMG(:,:,1)(:), as MULTISCALE_LABELING
  %   returns them). SZ is [ROWS COLS], or the size of the image (SIZE(IMG)).
  %
  %   SEGMENTED = LABELS_TO_IMAGE(L, SZ, LEVELS) gives each pixel the level of its label:
  %   LEVELS is L-by-C, one row per label and one column per channel, as IMAGE_LEVELS
  %   gives them, and the result ROWS-by-COLS-by-C. A single row of several levels is
  %   read as grey levels (1-by-L as L-by-1) unless SZ has a third element, the number
  %   of channels C: then LEVELS must have C columns (1-by-C is one colour level), and
  %   a row is grey only when C is 1. So pass SIZE(IMG) with the levels of a colour image:
  %   LABELS_TO_IMAGE(L, SIZE(IMG), IMAGE_LEVELS(IMG, 1)) is a colour image. Integer
  %   LEVELS are mapped onto [0, 1] as im2double maps them (uint8 divided by 255), as the
  %   other helpers map an integer image; double LEVELS are taken as they are (no image
  %   comes, so there are no units to check); the result is double. Labels must be whole
  %   numbers from 1 to the number of levels.
  %
  %   Errors: labels_to_image:nargin, :nargout, :size, :labels and :levels.
  %
  %   Example:
  %     l = multiscale_labeling(U, W);
  %     imwrite(labels_to_image(l, size(img), levels), 'segmented.png');
  %
  %   See also IMAGE_LEVELS, IMAGE_UNARY_COSTS, MULTISCALE_LABELING.
  if nargin ~= 2 && nargin ~= 3
    error('labels_to_image:nargin', 'labels_to_image takes 2 or 3 arguments, not %d', nargin);
  end
  check_outputs('labels_to_image', nargout, 1);
  [rows, cols] = grid_size(sz, 'labels_to_image');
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
  levels = pixel_values(levels);
  if numel(sz) == 3
    channels = double(sz(3));
    if channels == 1 && size(levels, 1) == 1
      levels = levels(:);                % grey levels as a row
    end
    if size(levels, 2) ~= channels
      error('labels_to_image:levels', ...
            'LEVELS must be L-by-%d, one column per channel (SZ(3) = %d); got %s', ...
            channels, channels, describe_value(levels));
    end
  elseif size(levels, 1) == 1
    levels = levels(:);                  % grey levels as a row
  end
  L = size(levels, 1);
  if any(l ~= round(l)) || any(l < 1) || any(l > L)
    error('labels_to_image:labels', 'L must hold whole labels from 1 to %d (one per level)', L);
  end
  out = reshape(levels(l, :), rows, cols, size(levels, 2));
end
