%UNIFORM_LABEL_SWEEP One in-place ICM sweep of a labelling under a Potts pair cost.
%   LNEW = UNIFORM_LABEL_SWEEP(U, W, L) visits the N nodes of a graph in index order and
%   gives each the label of least local cost given its neighbours' current labels. The
%   local cost of label a at node i is U(i,a) less the weights W(k,i) of every neighbour
%   k ~= i that holds label a at that moment. Nodes visited earlier in the sweep are seen
%   with their new labels. A tie goes to the lowest label; a NaN cost is never chosen,
%   except that a NaN cost of label 1 keeps label 1.
%
%   Mind the layout and the output:
%   - U here is N-by-L, one ROW per node; MATRIX_LABEL_SWEEP takes its U transposed,
%     L-by-N, one COLUMN per node.
%   - A call without an output computes nothing and tests no argument but their number:
%     write l = uniform_label_sweep(U, W, l), never uniform_label_sweep(U, W, l) alone.
%   - One call is one sweep; ICM_SWEEPS repeats it until no label changes, and
%     MULTISCALE_LABELING runs the whole multiscale method.
%
%   U     N-by-L real full double matrix: U(i,a) is the cost of label a at node i.
%   W     N-by-N real sparse double matrix: W(k,i) couples neighbour k to node i. Only
%         column i is read for node i, so W need not be symmetric; the diagonal is ignored.
%   L     real full double array of N elements (any shape): the labels, 1 to size(U,2).
%         A fractional label acts as its whole part; a neighbour label below 1, NaN, or
%         above size(U,2) is passed over.
%   LNEW  N-by-1 double column of the new labels, whole numbers from 1 to size(U,2)
%         (every node gets label 1 when U has no columns).
%
%   Errors (identifier: message):
%     uniform_label_sweep:line_74  must have 3 inputs
%     uniform_label_sweep:line_78  must have exactly 1 output
%     uniform_label_sweep:line_83  U must be real full double matrix
%     uniform_label_sweep:line_86  W must be real sparse matrix   (sparse double only)
%     uniform_label_sweep:line_89  l must be real full double vector
%     uniform_label_sweep:line_99  matrix - vector dimensions mismatch
%   A call that requests no output tests only the number of inputs (the first error
%   above), then returns with nothing computed and no other argument tested.
%
%   Example: denoise a grey image IMG whose labels have the grey levels LEVELS.
%     levels = [0 0.5 1];  sigma = 0.3;
%     U = (img(:) - levels) .^ 2 / (2 * sigma^2);   % N-by-L, one row per pixel
%     W = grid_couplings(size(img), 4, 1.5);         % 4-connected Potts weights
%     [~, l] = min(U, [], 2);                        % per-pixel least cost
%     for sweep = 1:20
%       l = uniform_label_sweep(U, W, l);            % one sweep; keep the output
%     end
%     labels = reshape(l, size(img));
%   A two-node case: U = [1 0; 0 0.5] and W = sparse([0 0.8; 0.8 0]) give
%   uniform_label_sweep(U, W, [1; 1]) = [2; 2] (the second node sees the first's new
%   label).
%
%   See also MATRIX_LABEL_SWEEP, ICM_SWEEPS, MULTISCALE_LABELING, GRID_COUPLINGS.
