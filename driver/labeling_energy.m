function [e, data, pair, varargout] = labeling_energy(U, W, l, V, varargin)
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
  %   [E, EDATA, EPAIR] = LABELING_ENERGY(...) also returns the two parts of E: EDATA =
  %   sum_i U(i, L(i)), the unary costs, and EPAIR, the pair costs (E = EDATA + EPAIR).
  %   Their ratio shows how much the prior weighs against the data, for tuning the
  %   coupling weight (GRID_COUPLINGS' help has the advice).
  %
  %   Each pair i<j is counted once, from the entries of W above its diagonal, so the
  %   sum is that of the stated formula for a symmetric W, and an upper triangle of W
  %   (TRIU(W)) gives the same energy: unlike MULTISCALE_LABELING and ICM_SWEEPS, which
  %   refuse a W that is not symmetric (pass them W + W.'), this function does not test
  %   W's symmetry, and a lower triangle counts no pair. U, W and V of any real numeric
  %   class are summed in double.
  %
  %   Errors: labeling_energy:nargin, :nargout, :U (also when U looks transposed, L-by-N),
  %   :W, :labels and :V; the message names what came.
  %
  %   Example:
  %     U = [0 1; 1 0; 0 1];  W = sparse([1 2], [2 3], [2 2], 3, 3);  W = W + W';
  %     e = labeling_energy(U, W, [1; 1; 1])            % gives 1
  %     e = labeling_energy(U, W, [1; 2; 1], 1 - eye(2))  % gives 4
  %
  %   See also MULTISCALE_LABELING, ICM_SWEEPS.
  if nargin ~= 3 && nargin ~= 4
    error('labeling_energy:nargin', 'labeling_energy takes 3 or 4 arguments, not %d', nargin);
  end
  check_outputs('labeling_energy', nargout, 3);
  [N, L] = size(U);
  if ~(isnumeric(U) || islogical(U)) || ~isreal(U) || issparse(U) || ~ismatrix(U)
    error('labeling_energy:U', 'U must be a real full N-by-L matrix; got %s', ...
          describe_value(U));
  end
  check_image_given('labeling_energy', U, W);
  check_transposed('labeling_energy', U, W);
  if ~issparse(W) || ~isreal(W) || ~isequal(size(W), [N N])
    error('labeling_energy:W', 'W must be a real sparse N-by-N matrix, N = size(U,1) = %d; got %s', ...
          N, describe_value(W));
  end
  if ~(isnumeric(l) || islogical(l)) || ~isreal(l) || issparse(l) || numel(l) ~= N
    error('labeling_energy:labels', 'L must be N = %d real labels; got %s', N, ...
          describe_value(l));
  end
  l = double(l(:));
  bad = find(l ~= round(l) | l < 1 | l > L, 1);
  if ~isempty(bad)
    error('labeling_energy:labels', 'L must hold whole labels from 1 to %d; L(%d) is %g', ...
          L, bad, l(bad));
  end
  % Every sum in double, whatever the classes of U, W and V (an integer V would round it).
  U = double(U);
  [i, j, w] = find(triu(W, 1));
  w = double(w);
  data = sum(U((l - 1) * N + (1:N)'));
  if nargin < 4
    pair = sum(w(l(i) ~= l(j)));
  else
    if ~(isnumeric(V) || islogical(V)) || ~isreal(V) || ~isequal(size(V), [L L])
      error('labeling_energy:V', 'V must be a real L-by-L matrix (L = %d); got %s', L, ...
            describe_value(V));
    end
    V = double(full(V));
    pair = sum(w .* V((l(j) - 1) * L + l(i)));
  end
  e = data + pair;
end
