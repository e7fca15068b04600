function [l, sweeps, energies, varargout] = icm_sweeps(U, W, varargin)
  % ICM_SWEEPS Iterated conditional modes until no label changes.
  %   [L, SWEEPS] = ICM_SWEEPS(U, W) starts from each node's label of least unary cost (the
  %   lowest on a tie), as MULTISCALE_LABELING does, and calls UNIFORM_LABEL_SWEEP (Potts
  %   pair cost) until a sweep changes no label. U is N-by-L (one row per node), W the
  %   N-by-N sparse symmetric non-negative couplings. L is the N-by-1 result and SWEEPS the
  %   number of sweeps made (the last one changed nothing, unless the limit was reached).
  %
  %   [L, SWEEPS] = ICM_SWEEPS(U, W, L0, MAXSWEEPS, V) takes, in this order and each
  %   optional (each may be [] for its default): L0, N labels from 1 to size(U,2) to start
  %   from; MAXSWEEPS, the most sweeps (default Inf); V, L-by-L symmetric pair costs
  %   (default []: Potts), which make the sweeps MATRIX_LABEL_SWEEP's (that routine takes U
  %   transposed, L-by-N: done natively, once).
  %
  %   ICM_SWEEPS(U, W, ..., OPTIONS) and ICM_SWEEPS(U, W, ..., NAME, VALUE, ...) take the
  %   same as options, after the arguments by position or in their place, as
  %   MULTISCALE_LABELING takes its own (a struct, name-value pairs, or both, the pairs
  %   overriding the struct; a name given twice, or by position and by name: the name's last
  %   value counts). The names, case-sensitive, are those of MULTISCALE_LABELING where it has
  %   them: init (L0), maxSweeps and V. So ICM_SWEEPS(U, W, 'maxSweeps', 10) is
  %   ICM_SWEEPS(U, W, [], 10).
  %
  %   U and V may be of any real numeric class, or logical: they are converted to double once
  %   (a copy of N*L*8 bytes while the call runs, none for a double U), with the results of
  %   passing double(U) and double(V). W must be a sparse double matrix, symmetric, finite
  %   and non-negative, V symmetric (on other couplings ICM may never stop); labels outside 1
  %   to size(U,2), and labels that are not numbers, are refused. The error on W names the
  %   first entry not finite, else the first negative one, else the first W(i,j) ~= W(j,i),
  %   in column-major order (COUPLING_FAULT); a W of one triangle only is told to pass
  %   W + W.' (LABELING_ENERGY, which reads W above its diagonal, takes the upper triangle).
  %
  %   Errors: icm_sweeps:nargin, :nargout, :U (not a real full numeric or logical matrix,
  %   given transposed, L-by-N, or an image in place of its costs), :W, :labels (not N
  %   labels), :maxSweeps, :V (not a real full L-by-L matrix, NaN, not symmetric), :options
  %   and :unknownOption (the message lists the valid names); the message names what came.
  %
  %   [L, SWEEPS, ENERGIES] = ICM_SWEEPS(...) also returns the energy (LABELING_ENERGY)
  %   of L0 and after each sweep, a column of SWEEPS+1 values; each sweep leaves it
  %   unchanged or lower (up to rounding) when W and V are symmetric.
  %
  %   The sweeps are LABEL_SWEEPS' (the driver's too), made in one native call of the
  %   method's core (MULTISCALE_RUN): the first visits every node, each later one only the
  %   nodes whose neighbours changed since their last visit, with the labels and sweep
  %   count of sweeps over every node, bit for bit.
  %
  %   Every call returns. Under MAXSWEEPS Inf, sweeps that come back to the labels they
  %   held after an earlier sweep (on symmetric W and V only where rounding decides, as
  %   with costs near 1e16) would repeat for ever: they stop there, with the warning
  %   label_sweeps:cycle (LABEL_SWEEPS gives the rule). A finite MAXSWEEPS, however
  %   large, gives the result of making every sweep. Ctrl-C ends a long call at once.
  %
  %   Example:
  %     [l, sweeps] = icm_sweeps(U, W);                 % from the per-node least cost
  %     [l, sweeps] = icm_sweeps(U, W, 'maxSweeps', 50, 'V', V);
  %     [~, l0] = min(U, [], 2);
  %     [l, sweeps] = icm_sweeps(U, W, l0, 50);         % the same by position, under Potts
  %
  %   See also UNIFORM_LABEL_SWEEP, MATRIX_LABEL_SWEEP, LABEL_SWEEPS, MULTISCALE_RUN,
  %   MULTISCALE_LABELING.
  if nargin < 2
    error('icm_sweeps:nargin', ...
          'icm_sweeps takes U, W, then L0, MAXSWEEPS and V or options; got %d argument(s)', nargin);
  end
  check_outputs('icm_sweeps', nargout, 3);
  % The arguments by position come before the first option name or struct.
  positional = 0;
  while positional < numel(varargin) && ~is_option_name(varargin{positional + 1}) && ...
      ~isstruct(varargin{positional + 1})
    positional = positional + 1;
  end
  if positional > 3
    error('icm_sweeps:nargin', ...
          'icm_sweeps takes at most L0, MAXSWEEPS and V after U and W, then options; got %d arguments before any option', ...
          positional);
  end
  opt = struct('init', [], 'maxSweeps', [], 'V', []);
  known = fieldnames(opt);
  for k = 1:positional
    opt.(known{k}) = varargin{k};
  end
  [names, values] = option_pairs('icm_sweeps', varargin(positional + 1:end), positional + 3);
  opt = set_options('icm_sweeps', opt, names, values);
  maxSweeps = opt.maxSweeps;
  if isempty(maxSweeps)
    maxSweeps = Inf;
  end
  if ~isnumeric(maxSweeps) || ~isscalar(maxSweeps) || ~isreal(maxSweeps) || ...
      issparse(maxSweeps) || ~(double(maxSweeps) >= 0) || ...
      (double(maxSweeps) ~= round(double(maxSweeps)) && ~isinf(double(maxSweeps)))
    error('icm_sweeps:maxSweeps', ...
          'MAXSWEEPS must be a whole number of at least 0, or Inf; got %s', ...
          describe_value(maxSweeps));
  end
  maxSweeps = double(maxSweeps);
  V = opt.V;
  general = ~isempty(V);
  % U, W and the labels tested here, so that an error names the argument (the sweep
  % routines' own errors do not).
  check_unary_costs('icm_sweeps', U, W);
  if ~isa(U, 'double')
    U = double(U);                                  % the one copy, N*L*8 bytes
  end
  [N, L] = size(U);
  check_couplings('icm_sweeps', W, N);
  l = opt.init;
  if isempty(l) && (isnumeric(l) || islogical(l))
    [~, l] = min(U, [], 2);                         % the per-node least cost, lowest on a tie
  end
  if ~(isnumeric(l) || islogical(l)) || ~isreal(l) || issparse(l)
    error('icm_sweeps:labels', 'L0 must be a real full numeric array of labels; got %s', ...
          describe_value(l));
  end
  if numel(l) ~= N
    error('icm_sweeps:labels', 'L0 must hold N = size(U,1) = %d labels; got %s', N, ...
          describe_value(l));
  end
  l = double(l(:));
  bad = find(l ~= round(l) | l < 1 | l > L, 1);
  if ~isempty(bad)
    error('icm_sweeps:labels', 'L0 must hold whole labels from 1 to %d; L0(%d) is %g', ...
          L, bad, l(bad));
  end
  if general
    check_pair_costs('icm_sweeps', V, L, false);
  end
  want_energy = nargout >= 3;
  % The sweeps are the native core's ICM alone (MULTISCALE_RUN, mode 1: the sweeps of the
  % multiscale driver's levels), with the energy before them and after each on request.
  pair = [];
  if general
    pair = double(V);
  end
  settings = [1, 0.3, 1, 1, 0, 0, 1, maxSweeps, maxSweeps, 0, 0, 0, 1, 0, want_energy, 0];
  [l, ~, records, trace] = multiscale_run(U, pair, W, l, [], settings);
  sweeps = records(1, 11);
  if want_energy
    energies = trace(:, 3);
  end
end
