function e = labeling_energy(U, W, l, V)
  % LABELING_ENERGY The energy of a labelling of a graph.
  %   E = LABELING_ENERGY(U, W, L) returns the Potts energy
  %       E = sum_i U(i, L(i)) + sum_{i<j} W(i,j) * [L(i) ~= L(j)]
  %   of the labels L (N elements, whole numbers from 1 to size(U,2)), with U the N-by-L
  %   unary costs (one row per node, as UNIFORM_LABEL_SWEEP takes them) and W the N-by-N
  %   sparse symmetric couplings. The diagonal of W is ignored.
  %
  %   E = LABELING_ENERGY(U, W, L, V) uses the L-by-L pair costs V (symmetric) instead of
  %   Potts: E = sum_i U(i, L(i)) + sum_{i<j} W(i,j) * V(L(i), L(j)).
  %
  %   Each pair i<j is counted once, from the entries of W above its diagonal, so the
  %   sum is that of the stated formula for a symmetric W.
  %
  %   Example:
  %     U = [0 1; 1 0; 0 1];  W = sparse([1 2], [2 3], [2 2], 3, 3);  W = W + W';
  %     e = labeling_energy(U, W, [1; 1; 1])            % gives 1
  %     e = labeling_energy(U, W, [1; 2; 1], 1 - eye(2))  % gives 4
  %
  %   See also MULTISCALE_LABELING, ICM_SWEEPS.
  if nargin ~= 3 && nargin ~= 4
    error('labeling_energy:nargin', 'labeling_energy takes 3 or 4 arguments');
  end
  [N, L] = size(U);
  if ~isfloat(U) || ~isreal(U) || issparse(U) || ~ismatrix(U)
    error('labeling_energy:U', 'U must be a real full N-by-L matrix');
  end
  if ~issparse(W) || ~isreal(W) || ~isequal(size(W), [N N])
    error('labeling_energy:W', 'W must be a real sparse N-by-N matrix, N = size(U,1)');
  end
  l = double(l(:));
  if numel(l) ~= N || any(l ~= round(l)) || any(l < 1) || any(l > L)
    error('labeling_energy:labels', 'L must hold N whole labels from 1 to size(U,2)');
  end
  [i, j, w] = find(triu(W, 1));
  e = sum(U((l - 1) * N + (1:N)'));
  if nargin < 4
    e = e + sum(w(l(i) ~= l(j)));
  else
    if ~isnumeric(V) || ~isreal(V) || ~isequal(size(V), [L L])
      error('labeling_energy:V', 'V must be a real L-by-L matrix');
    end
    e = e + sum(w .* V((l(j) - 1) * L + l(i)));
  end
end
