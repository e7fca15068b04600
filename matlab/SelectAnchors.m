%SELECTANCHORS Greedy choice of the anchor (coarse) nodes of a weighted graph.
%   A = SELECTANCHORS(NC, ORD, BETA) visits the N nodes of a graph in the order ORD and
%   takes a visited node p as an anchor when the total weight that ties it to the anchors
%   taken before it, the sum of NC(p,q) over every taking of a node q so far, is at most
%   BETA. Taking node q adds column q of NC to every node's sum. A node named twice in ORD
%   is tested afresh at each visit, and each taking adds its column again; a mark, once
%   set, stays. The first node visited is always taken, unless BETA is NaN.
%
%   In the multiscale method NC is the ROW-NORMALISED coupling matrix,
%   NC(p,q) = W(p,q) / sum(W(p,:)), so that a node's sum is the fraction of its coupling
%   that ties it to the coarse nodes already taken, and BETA a fraction between 0 and 1:
%   a node becomes a coarse node when at most BETA of its coupling goes to coarse nodes.
%   On a 4-connected grid with uniform weights each neighbour holds 1/4 of a node's
%   coupling (1/3 at a border, 1/2 at a corner): a BETA below 1/4 refuses every node
%   with one coarse neighbour, one in [1/4, 1/2) a node with two; in a random order a
%   BETA of 0.3 keeps about half of the nodes. The node sums are taken from the ROWS
%   of NC, the additions made by COLUMNS: for a non-symmetric NC mind which is which.
%   A call without an output computes nothing: write a = SelectAnchors(nC, ord, beta).
%
%   NC    N-by-N real sparse double matrix: NC(p,q) is the weight that taking node q adds
%         to the sum of node p. Any sign; it need not be symmetric; the diagonal counts
%         like any other entry (it affects only the later visits of its own node).
%   ORD   real full double array of N elements (any shape, read column by column): the
%         nodes to visit, 1 to N. A fractional element names its whole part (2.9 is
%         node 2); elements may repeat, and nodes that ORD never names stay false.
%   BETA  one value read as a double (any numeric, logical or char class), above 0 and
%         below 1. A node whose sum equals BETA is taken; with a NaN BETA, or a NaN sum,
%         the node is refused.
%   A     1-by-N logical row: A(p) is true when node p was taken.
%
%   Errors (identifier: message):
%     SelectAnchors:line_63  must have 3 inputs
%     SelectAnchors:line_67  must have exactly 1 output
%     SelectAnchors:line_71  nC must be a sparse double matrix
%     SelectAnchors:line_76  nC must be a square matrix
%     SelectAnchors:line_80  ord must be a double vector with N elements
%     SelectAnchors:line_83  beta must be a scalar   (also for a cell, struct or function handle)
%     SelectAnchors:line_87  beta must be in the range (0,1)
%     SelectAnchors:ordRange ord must hold node numbers from 1 to N   (NaN, below 1, or N+1 and above)
%   A call that requests no output tests only the number of inputs (the first error
%   above), then returns with nothing computed and no other argument tested.
%
%   Example: the coarse nodes of a grid's couplings W, in a random order.
%     W = grid_couplings([256 256], 4, 1);
%     nC = spdiags(1 ./ full(sum(W, 2)), 0, size(W, 1), size(W, 1)) * W;  % rows sum to 1
%     coarse = find(SelectAnchors(nC, randperm(size(W, 1)), 0.3));
%   A three-node case: nC = sparse([1 2 2 3], [2 1 3 2], [0.6 0.6 0.3 0.3], 3, 3) gives
%   SelectAnchors(nC, [1 2 3], 0.5) = [true false true] and
%   SelectAnchors(nC, [2 1 3], 0.5) = [false true true].
%
%   See also MULTISCALE_LABELING, THINCOLUMNS.
