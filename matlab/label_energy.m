%LABEL_ENERGY The energy of a labelling, under a Potts or a matrix pair cost.
%   E = LABEL_ENERGY(U, [], W, L) returns the Potts energy
%       E = sum_i U(i, L(i)) + sum_{i<j} W(i,j) * [L(i) ~= L(j)]
%   and E = LABEL_ENERGY(U, V, W, L) the energy under the pair costs V
%       E = sum_i U(L(i), i) + sum_{i<j} W(i,j) * V(L(i), L(j)).
%   U comes in the layout of the sweep for that pair cost: N-by-L (one row per node, as
%   UNIFORM_LABEL_SWEEP takes it) when V is [], L-by-N (one column per node, as
%   MATRIX_LABEL_SWEEP takes it) otherwise. Each pair i<j is read once, from the entry of W
%   above its diagonal: the sum is that of the formula for a symmetric W, and the diagonal
%   and the lower triangle are not read. MULTISCALE_LABELING computes its energies so.
%
%   U  real full double unary costs, N-by-L or L-by-N as above.
%   V  [] (any double with no element) for Potts, or an L-by-L real full double matrix;
%      V(a,b) is the cost of a pair whose node of lower index holds a.
%   W  N-by-N real sparse double couplings.
%   L  real full double array of N whole labels from 1 to L (any shape).
%   E  1-by-1 double. The unary costs are added in node order, the pairs in W's column
%      order (each column in its stored order), each product rounded before it is
%      added; the two sums are added last. With whole-number costs the sum is exact.
%
%   Errors (identifier: message):
%     label_energy:nargin      must have 4 inputs
%     label_energy:nargout     must have exactly 1 output
%     label_energy:U           U must be a real full double matrix
%     label_energy:V           V must be [] or a real full double matrix
%     label_energy:W           W must be a real sparse double square matrix
%     label_energy:size        U must be N-by-L when V is [], else L-by-N with V L-by-L
%     label_energy:l           l must be a real full double array of N labels
%     label_energy:labelRange  l must hold whole labels from 1 to L   (NaN, fractions, 0, L+1)
%   A call that requests no output returns at once without testing its arguments.
%
%   Example:
%     U = [0 1; 1 0; 0 1];  W = sparse([1 2], [2 3], [2 2], 3, 3);  W = W + W';
%     label_energy(U, [], W, [1; 1; 1])            % gives 1
%     label_energy(U.', 1 - eye(2), W, [1; 2; 1])  % gives 4
%
%   See also LABELING_ENERGY, MULTISCALE_LABELING.
