function [V, varargout] = pair_cost_matrix(kind, L, varargin)
  % PAIR_COST_MATRIX The L-by-L pair costs V of a standard prior on ordered labels.
  %   V = PAIR_COST_MATRIX(KIND, L) returns V(a, b) = f(|a - b|) for labels a, b = 1 to L,
  %   the matrix that MULTISCALE_LABELING (option 'V'), ICM_SWEEPS and LABELING_ENERGY
  %   take. With d = |a - b|, the label numbers' difference, KIND is
  %       'potts'                f = [d > 0]            (1 - eye(L): what W alone means)
  %       'linear'               f = d
  %       'truncated linear'     f = min(d, T)
  %       'quadratic'            f = d^2
  %       'truncated quadratic'  f = min(d^2, T)
  %   V is symmetric, zero on its diagonal, full, double.
  %
  %   V = PAIR_COST_MATRIX(KIND, L, 'weight', WEIGHT, 'truncation', T) as name-value
  %   pairs: WEIGHT (default 1, finite, at least 0) multiplies every cost; T (above 0, may
  %   be Inf) is the largest cost of a truncated kind before the weight, in the units of
  %   f: a difference of labels for 'truncated linear', its square for 'truncated
  %   quadratic'. T must be given for a truncated kind and is refused for the others.
  %
  %   With labels that stand for values in steps of S (grey levels (0:L-1)'/(L-1), so
  %   S = 1/(L-1); disparities 0, 1, 2, ...), a cost of d*S in the values' units is
  %   'linear' with WEIGHT S, and (d*S)^2 'quadratic' with WEIGHT S^2.
  %
  %   The truncated kinds keep a large step cheap (an edge in a depth map, in an image),
  %   which the linear and quadratic ones smooth away; a truncated quadratic is not a
  %   metric, which ICM and the multiscale method do not need.
  %
  %   Errors: pair_cost_matrix:nargin, :nargout, :kind, :L, :option (a name that is no
  %   option, or a name without a value), :weight and :truncation; the message names what
  %   came.
  %
  %   Example:
  %     V = pair_cost_matrix('truncated linear', 16, 'truncation', 3, 'weight', 0.5);
  %     l = multiscale_labeling(U, W, 'V', V);
  %
  %   See also MULTISCALE_LABELING, LABELING_ENERGY, STEREO_UNARY_COSTS, ICM_SWEEPS.
  if nargin < 2
    error('pair_cost_matrix:nargin', ...
          'pair_cost_matrix takes KIND, L and name-value pairs, not %d arguments', nargin);
  end
  check_outputs('pair_cost_matrix', nargout, 1);
  kinds = {'potts', 'linear', 'truncated linear', 'quadratic', 'truncated quadratic'};
  if ~ischar(kind) || size(kind, 1) ~= 1 || ~any(strcmp(kind, kinds))
    error('pair_cost_matrix:kind', 'KIND must be one of ''%s''; got %s', ...
          strjoin(kinds, ''', '''), describe_value(kind));
  end
  if ~isnumeric(L) || ~isscalar(L) || ~isreal(L) || issparse(L) || ...
      ~(double(L) >= 1) || ~isfinite(double(L)) || double(L) ~= round(double(L))
    error('pair_cost_matrix:L', 'L must be a whole number of at least 1 (the labels); got %s', ...
          describe_value(L));
  end
  L = double(L);
  weight = 1;
  truncation = [];
  if mod(numel(varargin), 2) ~= 0
    error('pair_cost_matrix:option', ...
          'options come as name-value pairs (''weight'', ''truncation''); the last name has no value');
  end
  for k = 1:2:numel(varargin)
    name = varargin{k};
    value = varargin{k + 1};
    if ischar(name) && strcmp(name, 'weight')
      if ~is_real_scalar(value) || ~(double(value) >= 0) || isinf(double(value))
        error('pair_cost_matrix:weight', 'WEIGHT must be a finite real scalar of at least 0; got %s', ...
              describe_value(value));
      end
      weight = double(value);
    elseif ischar(name) && strcmp(name, 'truncation')
      if ~is_real_scalar(value) || ~(double(value) > 0)
        error('pair_cost_matrix:truncation', 'T must be a real scalar above 0 (Inf for none); got %s', ...
              describe_value(value));
      end
      truncation = double(value);
    else
      error('pair_cost_matrix:option', 'the options are ''weight'' and ''truncation''; got %s', ...
            describe_value(name));
    end
  end
  truncated = strncmp(kind, 'truncated', 9);
  if truncated && isempty(truncation)
    error('pair_cost_matrix:truncation', ...
          'KIND ''%s'' needs ''truncation'', T: pass pair_cost_matrix(''%s'', %d, ''truncation'', T)', ...
          kind, kind, L);
  elseif ~truncated && ~isempty(truncation)
    error('pair_cost_matrix:truncation', ...
          '''truncation'' applies to ''truncated linear'' and ''truncated quadratic'', not to ''%s''', kind);
  end
  d = abs((1:L)' - (1:L));
  switch kind
    case 'potts'
      V = double(d > 0);
    case {'linear', 'truncated linear'}
      V = d;
    otherwise
      V = d .^ 2;
  end
  if truncated
    V = min(V, truncation);
  end
  V = weight * V;
end

function ok = is_real_scalar(x)
  ok = (isnumeric(x) || islogical(x)) && isscalar(x) && isreal(x) && ~issparse(x) && ...
       ~isnan(double(x));
end
