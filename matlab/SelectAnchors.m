%SELECTANCHORS Greedy choice of the anchor (coarse) nodes of a weighted graph.
%   A = SELECTANCHORS(NC, ORD, BETA) visits the N nodes of a graph in the order ORD and
%   takes a visited node p as an anchor when the total weight that ties it to the anchors
%   taken before it, the sum of NC(p,q) over every taking of a node q so far, is at most
%   BETA. Taking node q adds column q of NC to every node's sum. A node named twice in ORD
%   is tested afresh at each visit, and each taking adds its column again; a mark, once
%   set, stays. The first node visited is always taken, unless BETA is NaN.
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
%   A call that requests no output returns at once without testing its arguments.
%
%   Example:
%     nC = sparse([1 2 2 3], [2 1 3 2], [0.6 0.6 0.3 0.3], 3, 3);
%     a = SelectAnchors(nC, [1 2 3], 0.5)   % gives [true false true]
%     a = SelectAnchors(nC, [2 1 3], 0.5)   % gives [false true true]
