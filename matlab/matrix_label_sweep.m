%MATRIX_LABEL_SWEEP One in-place ICM sweep of a labelling under a label-by-label pair cost.
%   LNEW = MATRIX_LABEL_SWEEP(U, V, W, L) visits the N nodes of a graph in index order and
%   gives each the label of least local cost given its neighbours' current labels. The
%   local cost of label a at node i is U(a,i) plus W(j,i)*V(a,b) for every neighbour
%   j ~= i that holds label b at that moment, added in W's storage order, each product
%   rounded before it is added. Nodes visited earlier in the sweep are seen with their new
%   labels. A tie goes to the lowest label; a NaN cost is never chosen, except that a NaN
%   cost of label 1 keeps label 1.
%
%   Mind the layout and the output:
%   - U here is L-by-N, one COLUMN per node: the transpose of UNIFORM_LABEL_SWEEP's U
%     (N-by-L). Transpose it once (Ut = U.') before the sweeps, not in every call.
%   - A call without an output computes nothing and tests no argument but their number:
%     write l = matrix_label_sweep(U, V, W, l).
%   - For the energy sum_i U(l(i),i) + sum_{i<j} W(i,j)*V(l(i),l(j)) to fall with every
%     sweep, W and V must be symmetric.
%
%   U     L-by-N real full double matrix: U(a,i) is the cost of label a at node i (one
%         column per node, the transpose of UNIFORM_LABEL_SWEEP's U).
%   V     L-by-L real full double matrix: V(a,b) is the cost of label a at the node being
%         updated when a neighbour holds label b.
%   W     N-by-N real sparse double matrix: W(j,i) couples neighbour j to node i. Only
%         column i is read for node i, so W need not be symmetric; the diagonal is ignored.
%   L     real full double array of N elements (any shape): the labels, 1 to size(U,1).
%         A fractional label acts as its whole part; a neighbour label below 1, NaN, or
%         above size(U,1) is passed over.
%   LNEW  N-by-1 double column of the new labels, whole numbers from 1 to size(U,1)
%         (every node gets label 1 when U has no rows).
%
%   Errors (identifier: message):
%     matrix_label_sweep:line_79   must have 4 inputs
%     matrix_label_sweep:line_83   must have exactly 1 output
%     matrix_label_sweep:line_88   U must be real full double matrix
%     matrix_label_sweep:line_93   V must be real full double matrix
%     matrix_label_sweep:line_96   W must be real sparse matrix   (sparse double only)
%     matrix_label_sweep:line_99   l must be real full double vector
%     matrix_label_sweep:line_113  matrix - vector dimensions mismatch
%                                  (W not N-by-N, L without N elements, U without N
%                                  columns, or V not L-by-L)
%   A call that requests no output tests only the number of inputs (the first error
%   above), then returns with nothing computed and no other argument tested.
%
%   Example: denoise a grey image IMG under a truncated linear pair cost.
%     levels = [0 0.25 0.5 0.75 1];  sigma = 0.3;  L = numel(levels);
%     Ut = ((img(:) - levels) .^ 2 / (2 * sigma^2)).';   % L-by-N: transposed!
%     [a, b] = ndgrid(1:L);
%     V = min(abs(a - b), 2);                            % truncated |a-b|
%     W = grid_couplings(size(img), 4, 1);
%     [~, l] = min(Ut, [], 1);
%     for sweep = 1:20
%       l = matrix_label_sweep(Ut, V, W, l);             % keep the output
%     end
%   A two-node case: U = [1 0; 0 0.5] (columns: nodes), V = [0 1; 1 0] and
%   W = sparse([0 0.8; 0.8 0]) give matrix_label_sweep(U, V, W, [1; 1]) = [2; 2].
%
%   See also UNIFORM_LABEL_SWEEP, ICM_SWEEPS, MULTISCALE_LABELING.
