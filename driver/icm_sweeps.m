function [l, sweeps, energies] = icm_sweeps(U, W, l, maxSweeps, V)
  % ICM_SWEEPS Iterated conditional modes until no label changes.
  %   [L, SWEEPS] = ICM_SWEEPS(U, W, L0, MAXSWEEPS) starts from the labels L0 and calls
  %   UNIFORM_LABEL_SWEEP (Potts pair cost) until a sweep changes no label or MAXSWEEPS
  %   sweeps are made. U is N-by-L (one row per node), W the N-by-N sparse symmetric
  %   non-negative couplings, L0 N labels from 1 to size(U,2). L is the N-by-1 result and
  %   SWEEPS the number of sweeps made (the last one changed nothing, unless MAXSWEEPS
  %   was reached). MAXSWEEPS defaults to Inf.
  %
  %   [L, SWEEPS] = ICM_SWEEPS(U, W, L0, MAXSWEEPS, V) uses the L-by-L symmetric pair costs
  %   V and MATRIX_LABEL_SWEEP (which takes U transposed, L-by-N: done here once).
  %
  %   [L, SWEEPS, ENERGIES] = ICM_SWEEPS(...) also returns the energy (LABELING_ENERGY)
  %   of L0 and after each sweep, a column of SWEEPS+1 values; each sweep leaves it
  %   unchanged or lower (up to rounding) when W and V are symmetric.
  %
  %   Example:
  %     [~, l0] = min(U, [], 2);                 % the per-node least cost
  %     [l, sweeps] = icm_sweeps(U, W, l0, 50);
  %
  %   See also UNIFORM_LABEL_SWEEP, MATRIX_LABEL_SWEEP, MULTISCALE_LABELING.
  if nargin < 3 || nargin > 5
    error('icm_sweeps:nargin', 'icm_sweeps takes 3 to 5 arguments');
  end
  if nargin < 4 || isempty(maxSweeps)
    maxSweeps = Inf;
  end
  if ~isnumeric(maxSweeps) || ~isscalar(maxSweeps) || ~(maxSweeps >= 0) || ...
      (maxSweeps ~= round(maxSweeps) && ~isinf(maxSweeps))
    error('icm_sweeps:maxSweeps', 'MAXSWEEPS must be a whole number of at least 0, or Inf');
  end
  general = nargin == 5 && ~isempty(V);
  l = double(l(:));
  want_energy = nargout >= 3;
  if want_energy
    if general
      energies = labeling_energy(U, W, l, V);
    else
      energies = labeling_energy(U, W, l);
    end
  end
  if general
    Ut = U.';  % matrix_label_sweep takes one column per node
  end
  sweeps = 0;
  while sweeps < maxSweeps
    if general
      next = matrix_label_sweep(Ut, V, W, l);
    else
      next = uniform_label_sweep(U, W, l);
    end
    sweeps = sweeps + 1;
    changed = any(next ~= l);
    l = next;
    if want_energy
      if general
        energies(end+1, 1) = labeling_energy(U, W, l, V);
      else
        energies(end+1, 1) = labeling_energy(U, W, l);
      end
    end
    if ~changed
      break;
    end
  end
end
