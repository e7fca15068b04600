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
  %   V and MATRIX_LABEL_SWEEP (which takes U transposed, L-by-N: done here once).
  %
  %   [L, SWEEPS, ENERGIES] = ICM_SWEEPS(...) also returns the energy (LABELING_ENERGY)
  %   of L0 and after each sweep, a column of SWEEPS+1 values; each sweep leaves it
  %   unchanged or lower (up to rounding) when W and V are symmetric.
  %
  %   The first sweep visits every node; the others (LABEL_SWEEPS) only the nodes whose
  %   neighbours changed since their last visit, with the labels and sweep count of
  %   sweeps over every node, bit for bit.
  %
  %   Example:
  %     [~, l0] = min(U, [], 2);                 % the per-node least cost
  %     [l, sweeps] = icm_sweeps(U, W, l0, 50);
  %
  %   See also UNIFORM_LABEL_SWEEP, MATRIX_LABEL_SWEEP, LABEL_SWEEPS, MULTISCALE_LABELING.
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
  if ~isa(U, 'double') || ~isreal(U) || issparse(U) || ~ismatrix(U)
    error('icm_sweeps:U', 'U must be a real full double N-by-L matrix; got %s', ...
          describe_value(U));
  end
  check_transposed('icm_sweeps', U, W);
  [N, L] = size(U);
  if ~issparse(W) || ~isreal(W) || ~isa(W, 'double') || ~isequal(size(W), [N N])
    error('icm_sweeps:W', 'W must be a real sparse double N-by-N matrix, N = size(U,1) = %d; got %s', ...
          N, describe_value(W));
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
  % ICM stops for symmetric couplings and pair costs (every change lowers the energy, or
  % keeps it and takes a lower label); on others it may cycle for ever.
  % COUPLING_FAULT reads W once in place (no transposed copy, no list of its entries).
  fault = coupling_fault(W);
  i = fault(2);
  j = fault(3);
  if fault(1) == 1 || fault(1) == 2
    error('icm_sweeps:W', 'W must be finite and non-negative; W(%d,%d) is %g', ...
          i, j, full(W(i, j)));
  elseif fault(1) == 3
    error('icm_sweeps:W', 'W must be symmetric; W(%d,%d) is %g but W(%d,%d) is %g', ...
          i, j, full(W(i, j)), j, i, full(W(j, i)));
  end
  if general
    if ~isa(V, 'double') || ~isreal(V) || issparse(V) || ~isequal(size(V), [L L])
      error('icm_sweeps:V', 'V must be a real full double L-by-L matrix, L = size(U,2) = %d; got %s', ...
            L, describe_value(V));
    end
    [a, b] = find(isnan(V), 1);
    if ~isempty(a)
      error('icm_sweeps:V', 'V must not hold NaN; V(%d,%d) is NaN', a, b);
    end
    [a, b] = find(V ~= V.', 1);
    if ~isempty(a)
      error('icm_sweeps:V', 'V must be symmetric; V(%d,%d) is %g but V(%d,%d) is %g', ...
            a, b, V(a, b), b, a, V(b, a));
    end
  end
  want_energy = nargout >= 3;
  if want_energy
    if general
      energies = labeling_energy(U, W, l, V);
    else
      energies = labeling_energy(U, W, l);
    end
  end
  % The sweeps' costs: U, or U transposed with V (matrix_label_sweep takes one column per node).
  costs = U;
  pair = [];
  if general
    costs = U.';
    pair = V;
  end
  % The sweeps (LABEL_SWEEPS): the first visits every node, the others only the nodes
  % whose neighbours moved; with ENERGIES, one sweep per call, each going on from the
  % nodes the one before left pending.
  if ~want_energy
    [l, sweeps] = label_sweeps(costs, pair, W, l, maxSweeps, [], []);
    return;
  end
  sweeps = 0;
  pending = [];
  while sweeps < maxSweeps
    [next, ~, ~, pending] = label_sweeps(costs, pair, W, l, 1, pending, []);
    sweeps = sweeps + 1;
    % It changed a label when it left a node pending, or (at the end) when labels differ.
    changed = any(pending) || any(next ~= l);
    l = next;
    energies(end+1, 1) = sweep_energy(U, W, l, pair);
    if ~changed
      break;
    end
  end
end

function e = sweep_energy(U, W, l, pair)
  if isempty(pair)
    e = labeling_energy(U, W, l);
  else
    e = labeling_energy(U, W, l, pair);
  end
end
