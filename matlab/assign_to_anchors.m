%ASSIGN_TO_ANCHORS Each node's coarse node under hard aggregation.
%   C = ASSIGN_TO_ANCHORS(W, A, []) numbers the anchors (the coarse nodes, A true) 1, 2, ...
%   in node order and gives every node the number of one of them: an anchor its own, any
%   other node p the anchor r it is coupled to most strongly, the greatest W(r,p) > 0 with
%   r ~= p, the lowest number on a tie. C = ASSIGN_TO_ANCHORS(W, A, L) considers only the
%   couplings between nodes of equal label (L(r) == L(p)). A node coupled so to no anchor
%   gets 0; after SELECTANCHORS on ANCHOR_COUPLINGS(W, L) every node has one.
%
%   W   N-by-N real sparse double couplings; column p holds node p's couplings.
%   A   full logical array of N elements (SELECTANCHORS' result).
%   L   [] or a real full double array of N labels (any shape, compared as doubles).
%   C   N-by-1 double column of coarse node numbers, 0 to nnz(A).
%
%   Errors (identifier: message):
%     assign_to_anchors:nargin   must have 3 inputs
%     assign_to_anchors:nargout  must have exactly 1 output
%     assign_to_anchors:W        W must be a real sparse double square matrix
%     assign_to_anchors:anchors  anchors must be a full logical array of N elements
%     assign_to_anchors:l        l must be [] or a real full double array of N labels
%   A call that requests no output returns at once without testing its arguments.
%
%   Example: node 2 joins anchor 3 (weight 2 against 1); the anchors are coarse nodes 1, 2.
%     W = sparse([1 2], [2 3], [1 2], 3, 3);  W = W + W';
%     assign_to_anchors(W, logical([1 0 1]), [])   % gives [1; 2; 2]
%
%   See also SELECTANCHORS, AGGREGATE_COSTS, AGGREGATE_COUPLINGS, MULTISCALE_LABELING.
