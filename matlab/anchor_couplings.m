%ANCHOR_COUPLINGS Row-normalised couplings for SELECTANCHORS, of every pair or within labels.
%   NC = ANCHOR_COUPLINGS(W, []) keeps the couplings W(r,p) > 0 off the diagonal and
%   divides each by the sum of its row's kept couplings:
%       NC(r,p) = W(r,p) / sum_q W(r,q),
%   so that SELECTANCHORS(NC, ORD, BETA) reads a node's sum as the fraction of its
%   coupling that ties it to the coarse nodes already taken.
%   NC = ANCHOR_COUPLINGS(W, L) keeps only the couplings between nodes of equal label
%   (L(r) == L(p)), so that the coarse nodes follow the regions of the labelling L.
%
%   W   N-by-N real sparse double couplings, rows ascending in every column (as MATLAB
%       and Octave store them). Symmetric in the method: the sum of row r is taken from
%       column r (its entries below the diagonal first, then those above).
%   L   [] for every coupling, or a real full double array of N labels (any shape,
%       compared as doubles: a NaN label keeps none of its couplings).
%   NC  N-by-N real sparse double, rows ascending; an entry whose quotient is 0 is not
%       stored. A node without kept couplings has an empty row and column.
%
%   Errors (identifier: message):
%     anchor_couplings:nargin    must have 2 inputs
%     anchor_couplings:nargout   must have exactly 1 output
%     anchor_couplings:W         W must be a real sparse double square matrix
%     anchor_couplings:l         l must be [] or a real full double array of N labels
%     anchor_couplings:rowOrder  W must store the rows of every column ascending, each once
%   A call that requests no output returns at once without testing its arguments.
%
%   Example:
%     W = grid_couplings([64 64], 4, 1);
%     a = SelectAnchors(anchor_couplings(W, []), randperm(size(W, 1)), 0.3);
%
%   See also SELECTANCHORS, ASSIGN_TO_ANCHORS, MULTISCALE_LABELING.
