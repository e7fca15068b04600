%AGGREGATE_COUPLINGS Couplings of the coarse problem of hard aggregation.
%   WC = AGGREGATE_COUPLINGS(W, AGG, NC) returns the NC-by-NC sparse symmetric couplings
%   between NC aggregates of the N nodes of W: for r < c,
%       WC(r,c) = WC(c,r) = sum of W(i,j) over the nodes i with AGG(i) == r and j with
%                 AGG(j) == c,
%   for a symmetric W the sum of the couplings between the two aggregates. Couplings
%   inside an aggregate are left out (AGGREGATE_COSTS counts them); the diagonal of WC is
%   empty. This is the off-diagonal part of P'*W*P for the N-by-NC 0/1 matrix P of the
%   aggregation, made without P and with WC exactly symmetric.
%
%   W    N-by-N real sparse double couplings (any row order).
%   AGG  real full double array of N whole numbers from 1 to NC (any shape).
%   NC   the number of aggregates, a whole number from 0 to N (any real numeric class).
%   WC   NC-by-NC real sparse double, rows ascending, no zero stored. Each sum adds the
%        nodes j of aggregate c in index order and the entries of W's column j in stored
%        order; the lower triangle is a copy of the upper one.
%
%   Errors (identifier: message):
%     aggregate_couplings:nargin          must have 3 inputs
%     aggregate_couplings:nargout         must have exactly 1 output
%     aggregate_couplings:W               W must be a real sparse double square matrix
%     aggregate_couplings:aggregate       aggregate must be a real full double array of N elements
%     aggregate_couplings:coarseCount     Nc must be a whole number from 0 to N
%     aggregate_couplings:aggregateRange  aggregate must hold whole numbers from 1 to Nc
%   A call that requests no output returns at once without testing its arguments.
%
%   Example:
%     W = sparse([1 2 3], [2 3 4], [1 2 3], 4, 4);  W = W + W';
%     full(aggregate_couplings(W, [1 1 2 2], 2))   % gives [0 2; 2 0]
%
%   See also AGGREGATE_COSTS, ASSIGN_TO_ANCHORS, MULTISCALE_LABELING.
