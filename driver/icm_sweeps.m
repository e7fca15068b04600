function [l, sweeps, energies, varargout] = icm_sweeps(U, W, l, maxSweeps, V, varargin)
  % ICM_SWEEPS Iterated conditional modes until no label changes.
  %   [L, SWEEPS] = ICM_SWEEPS(U, W, L0, MAXSWEEPS) starts from the labels L0 and calls
  %   UNIFORM_LABEL_SWEEP (Potts pair cost) until a sweep changes no label or MAXSWEEPS
  %   sweeps are made. U is N-by-L (one row per node), W the N-by-N sparse symmetric
  %   non-negative couplings, L0 N labels from 1 to size(U,2). L is the N-by-1 result and
  %   SWEEPS the number of sweeps made (the last one changed nothing, unless MAXSWEEPS
  %   was reached). MAXSWEEPS defaults to Inf. W must be symmetric, finite and
  %   non-negative, V symmetric (on other couplings ICM may never stop); labels outside 1
  %   to size(U,2), and labels that are not numbers, are refused. The error on W names
  %   the first entry not finite, else the first negative one, else the first W(i,j) ~=
  %   W(j,i), in column-major order (COUPLING_FAULT).
  %
  %   Errors: icm_sweeps:nargin, :nargout, :U (not a real full double matrix, or given
  %   transposed: L-by-N), :W, :labels (not N labels), :maxSweeps and :V (not a real
  %   full double L-by-L matrix, NaN, not symmetric); the message names what came.
  %
  %   [L, SWEEPS] = ICM_SWEEPS(U, W, L0, MAXSWEEPS, V) uses the L-by-L symmetric pair costs
  %   V and MATRIX_LABEL_SWEEP's sweep (which takes U transposed, L-by-N: done natively, once).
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
  %     [~, l0] = min(U, [], 2);                 % the per-node least cost
  %     [l, sweeps] = icm_sweeps(U, W, l0, 50);
  %
  %   See also UNIFORM_LABEL_SWEEP, MATRIX_LABEL_SWEEP, LABEL_SWEEPS, MULTISCALE_RUN,
  %   MULTISCALE_LABELING.
  if nargin < 3 || nargin > 5
    error('icm_sweeps:nargin', 'icm_sweeps takes 3 to 5 arguments, not %d', nargin);
  end
  check_outputs('icm_sweeps', nargout, 3);
  if nargin < 4 || isempty(maxSweeps)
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
  general = nargin == 5 && ~isempty(V);
  % U, W and the labels tested here, so that an error names the argument (the sweep
  % routines' own errors do not).
  check_unary_costs('icm_sweeps', U, W);
  [N, L] = size(U);
  check_couplings('icm_sweeps', W, N);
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
  settings = [1, 0.3, 1, 1, 0, 0, 1, maxSweeps, maxSweeps, 0, 0, 0, 1, 0, want_energy, 0, 1];
  [l, ~, records, trace] = multiscale_run(U, pair, W, l, [], settings);
  sweeps = records(1, 11);
  if want_energy
    energies = trace(:, 3);
  end
end
