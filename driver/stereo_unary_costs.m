function [U, varargout] = stereo_unary_costs(left, right, disparities, varargin)
  % STEREO_UNARY_COSTS Unary costs of the disparities of a rectified stereo pair.
  %   U = STEREO_UNARY_COSTS(LEFT, RIGHT, DISPARITIES) returns the N-by-D matching costs
  %   of the pixels of LEFT (N = ROWS*COLS, numbered as LEFT(:,:,1) numbers them) against
  %   the D disparities, label a standing for DISPARITIES(a): a point at column c of
  %   LEFT is at column c - DISPARITIES(a) of RIGHT, in the same row (a rectified pair,
  %   the right camera to the right of the left one: disparities of near points are
  %   larger and positive). The cost of pixel (r, c) under disparity d is
  %       sum over the channels of |LEFT(r, c, ch) - RIGHT(r, c - d, ch)|   ('absolute')
  %   or of the squared differences ('squared'), then at most T (the truncation). LEFT
  %   and RIGHT are ROWS-by-COLS grey or ROWS-by-COLS-by-C colour images of one size, of
  %   any real numeric class; an integer image is mapped onto [0, 1] as the other helpers
  %   map it (uint8 divided by 255). DISPARITIES is a vector of D distinct whole numbers
  %   (negative ones too). The labels of MULTISCALE_LABELING's result index DISPARITIES:
  %   the disparity map is reshape(DISPARITIES(l), ROWS, COLS).
  %
  %   Matches outside RIGHT (c - d < 1 or > COLS): by default a match takes RIGHT's
  %   nearest column (its border column, repeated), so that every cost compares real
  %   pixels and no disparity is favoured or barred there by a rule of its own; with
  %   'outside', COST such a match costs COST instead, not truncated. A band of LEFT as
  %   wide as the largest disparity has no true match in RIGHT, whatever the rule: leave
  %   it out when scoring a disparity map.
  %
  %   Options, as name-value pairs:
  %     'cost'        'absolute' (default) or 'squared'
  %     'truncation'  T > 0, the largest cost (default Inf, none); in the units of the
  %                   cost (a grey difference, or its square); a truncated cost keeps an
  %                   occluded or specular pixel from outvoting its neighbours
  %     'outside'     'nearest' (default) or a finite cost of at least 0 (see above)
  %   With an integer LEFT or RIGHT, T above C (the largest cost in [0, 1] units) can
  %   only mean grey levels and is refused with the fix (T / 255 for uint8, or its
  %   square for 'squared').
  %
  %   Pair costs for stereo: PAIR_COST_MATRIX('truncated linear', D, 'truncation', 2)
  %   keeps depth edges sharp. The coupling weight is in the units of the data cost: on
  %   the random-dot pair of STEREO_EXAMPLE (a mismatched dot costs about 1) weights 0.1
  %   to 0.3 gave 0.6 to 0.8% bad pixels, 0.5 gave 0.9% and 1 gave 22%; LABELING_ENERGY's
  %   parts, [E, EDATA, EPAIR], show how much the prior weighs. STEREO_EXAMPLE (in the
  %   package and the archive beside this file; examples/ in the source tree) runs the
  %   whole chain on a pair that it makes.
  %
  %   Errors: stereo_unary_costs:nargin, :nargout, :left, :right, :disparities, :option,
  %   :cost, :truncation and :outside; the message names what came.
  %
  %   Example:
  %     U = stereo_unary_costs(left, right, 0:15, 'truncation', 0.3);
  %     V = pair_cost_matrix('truncated linear', 16, 'truncation', 2);
  %     l = multiscale_labeling(U, grid_couplings(size(left), 4, 0.2), 'V', V);
  %     depth = reshape(l - 1, size(left, 1), size(left, 2));   % disparities 0 to 15
  %
  %   See also PAIR_COST_MATRIX, GRID_COUPLINGS, MULTISCALE_LABELING, IMAGE_UNARY_COSTS.
  if nargin < 3
    error('stereo_unary_costs:nargin', ...
          'stereo_unary_costs takes LEFT, RIGHT, DISPARITIES and name-value pairs, not %d arguments', ...
          nargin);
  end
  check_outputs('stereo_unary_costs', nargout, 1);
  if ~(isnumeric(left) || islogical(left)) || ~isreal(left) || issparse(left) || ...
      ndims(left) > 3 || isempty(left)
    error('stereo_unary_costs:left', ...
          'LEFT must be a real full ROWS-by-COLS or ROWS-by-COLS-by-C image; got %s', ...
          describe_value(left));
  end
  if ~(isnumeric(right) || islogical(right)) || ~isreal(right) || issparse(right) || ...
      ~isequal(size(right), size(left))
    error('stereo_unary_costs:right', ...
          'RIGHT must be a real full image of LEFT''s size, %s; got %s', ...
          size_text(size(left)), describe_value(right));
  end
  if ~isnumeric(disparities) || ~isreal(disparities) || issparse(disparities) || ...
      ~isvector(disparities) || ~all(isfinite(double(disparities(:)))) || ...
      any(double(disparities(:)) ~= round(double(disparities(:)))) || ...
      numel(unique(double(disparities(:)))) ~= numel(disparities)
    error('stereo_unary_costs:disparities', ...
          'DISPARITIES must be a vector of distinct whole numbers (the shifts in pixels); got %s', ...
          describe_value(disparities));
  end
  [squared, truncation, outside] = read_options(varargin);
  [rows, cols, C] = size(left);
  % A truncation that only grey levels could mean, with an integer image.
  for image = {left, right}
    if isinteger(image{1}) && isfinite(truncation) && truncation > C
      range = double(intmax(class(image{1}))) - double(intmin(class(image{1})));
      error('stereo_unary_costs:truncation', ...
            ['T must be at most %d (C, the largest cost) with a %s image, read in [0, 1] ' ...
             '(its grey levels divided by %d); got %g: for a cost in grey levels pass ' ...
             '%g / %d = %.4g'], C, class(image{1}), range, truncation, truncation, ...
            range ^ (1 + squared), truncation / range ^ (1 + squared));
    end
  end
  left = pixel_values(left);
  right = pixel_values(right);
  if ~all(isfinite(left(:)))
    error('stereo_unary_costs:left', 'LEFT must hold finite values; it holds NaN or Inf');
  end
  if ~all(isfinite(right(:)))
    error('stereo_unary_costs:right', 'RIGHT must hold finite values; it holds NaN or Inf');
  end

  disparities = double(disparities(:));
  D = numel(disparities);
  U = zeros(rows * cols, D);
  for a = 1:D
    source = (1:cols) - disparities(a);            % the column of RIGHT each column meets
    off = source < 1 | source > cols;
    source = min(max(source, 1), cols);
    cost = zeros(rows, cols);
    for ch = 1:C
      e = left(:, :, ch) - right(:, source, ch);
      if squared
        cost = cost + e .^ 2;
      else
        cost = cost + abs(e);
      end
    end
    cost = min(cost, truncation);
    if ~ischar(outside)
      cost(:, off) = outside;            % as given, not truncated
    end
    U(:, a) = cost(:);
  end
end

function [squared, truncation, outside] = read_options(options)
  squared = false;
  truncation = Inf;
  outside = 'nearest';
  if mod(numel(options), 2) ~= 0
    error('stereo_unary_costs:option', ...
          'options come as name-value pairs (''cost'', ''truncation'', ''outside''); the last name has no value');
  end
  for k = 1:2:numel(options)
    name = options{k};
    value = options{k + 1};
    if ~ischar(name) || ~any(strcmp(name, {'cost', 'truncation', 'outside'}))
      error('stereo_unary_costs:option', ...
            'the options are ''cost'', ''truncation'' and ''outside''; got %s', describe_value(name));
    end
    switch name
      case 'cost'
        if ~ischar(value) || ~any(strcmp(value, {'absolute', 'squared'}))
          error('stereo_unary_costs:cost', '''cost'' must be ''absolute'' or ''squared''; got %s', ...
                describe_value(value));
        end
        squared = strcmp(value, 'squared');
      case 'truncation'
        if ~is_real_scalar(value) || ~(double(value) > 0)
          error('stereo_unary_costs:truncation', ...
                'T must be a real scalar above 0 (Inf for none); got %s', describe_value(value));
        end
        truncation = double(value);
      case 'outside'
        if ischar(value) && strcmp(value, 'nearest')
          outside = value;
        elseif is_real_scalar(value) && double(value) >= 0 && isfinite(double(value))
          outside = double(value);
        else
          error('stereo_unary_costs:outside', ...
                '''outside'' must be ''nearest'' or a finite cost of at least 0; got %s', ...
                describe_value(value));
        end
    end
  end
end

function ok = is_real_scalar(x)
  ok = (isnumeric(x) || islogical(x)) && isscalar(x) && isreal(x) && ~issparse(x) && ...
       ~isnan(double(x));
end

function s = size_text(sz)
  s = sprintf('%d-by-', sz);
  s = s(1:end - 4);
end
