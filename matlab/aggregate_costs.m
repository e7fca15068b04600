%AGGREGATE_COSTS Unary costs of the coarse problem of hard aggregation.
%   UC = AGGREGATE_COSTS(U, [], W, AGG, NC) sums the N-by-L unary costs U (one row per
%   node) over each of NC aggregates: UC(c,a) = sum of U(i,a) over the nodes i with
%   AGG(i) == c, an NC-by-L matrix.
%   UC = AGGREGATE_COSTS(U, V, W, AGG, NC) takes U L-by-N (one column per node, as
%   MATRIX_LABEL_SWEEP) and the L-by-L pair costs V, and adds to each coarse cost the pairs
%   inside the aggregate, which its label pays for at once:
%       UC(a,c) = sum_{AGG(i)==c} U(a,i) + V(a,a) * sum_{i<j, AGG(i)==AGG(j)==c} W(i,j),
%   an L-by-NC matrix. With AGGREGATE_COUPLINGS' couplings the coarse energy of every
%   coarse labelling then equals the fine energy of the labelling it stands for (each node
%   takes its aggregate's label).
%
%   U    real full double, N-by-L when V is [], L-by-N otherwise.
%   V    [] (any double with no element) for Potts, or an L-by-L real full double matrix.
%   W    N-by-N real sparse double couplings; under V its entries above the diagonal
%        inside one aggregate are read, under Potts none.
%   AGG  real full double array of N whole numbers from 1 to NC (any shape).
%   NC   the number of aggregates, a whole number from 0 to N (any real numeric class);
%        an aggregate without nodes gets zero costs.
%   Each sum adds the nodes in index order, starting from 0; V's term is added last.
%
%   Errors (identifier: message):
%     aggregate_costs:nargin          must have 5 inputs
%     aggregate_costs:nargout         must have exactly 1 output
%     aggregate_costs:U               U must be a real full double matrix
%     aggregate_costs:V               V must be [] or a real full double matrix
%     aggregate_costs:W               W must be a real sparse double square matrix
%     aggregate_costs:size            U must be N-by-L when V is [], else L-by-N with V L-by-L
%     aggregate_costs:aggregate       aggregate must be a real full double array of N elements
%     aggregate_costs:coarseCount     Nc must be a whole number from 0 to N
%     aggregate_costs:aggregateRange  aggregate must hold whole numbers from 1 to Nc
%   A call that requests no output returns at once without testing its arguments.
%
%   Example:
%     aggregate_costs([1 2; 3 4; 5 6], [], sparse(3, 3), [1 2 1], 2)   % gives [6 8; 3 4]
%
%   See also AGGREGATE_COUPLINGS, ASSIGN_TO_ANCHORS, MULTISCALE_LABELING.
