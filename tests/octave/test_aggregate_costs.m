% Tests of aggregate_costs in Octave. Run with test('test_aggregate_costs').

%!function Uc = reference_costs(U, W, aggregate, Nc, V)
%! % The driver's coarse unary costs before aggregate_costs (U N-by-L, Uc Nc-by-L).
%! L = size(U, 2);
%! Uc = zeros(Nc, L);
%! for a = 1:L
%!   Uc(:, a) = accumarray(aggregate, U(:, a), [Nc 1]);
%! end
%! if ~isempty(V)
%!   [ui, uj, uw] = find(triu(W, 1));
%!   between = aggregate(ui) ~= aggregate(uj);
%!   inside = accumarray(aggregate(ui(~between)), uw(~between), [Nc 1]);
%!   Uc = Uc + inside * diag(V).';
%! end
%!endfunction

%!test  # hand-worked, both layouts
%! assert(aggregate_costs([1 2; 3 4; 5 6], [], sparse(3, 3), [1 2 1], 2), [6 8; 3 4]);
%! assert(aggregate_costs([1 2; 3 4; 5 6], zeros(0, 0, 3), sparse(3, 3), [1 2 1], 2), ...
%!        [6 8; 3 4]);                           # an empty V of any shape is Potts
%! W = sparse([1 2], [2 3], [2 5], 3, 3);  W = W + W' + speye(3) * 7;
%! assert(aggregate_costs([1 3 5; 2 4 6], diag([10 100]), W, [1 1 2], 2), [24 5; 206 6]);
%! assert(aggregate_costs(ones(2, 1), [], sparse(2, 2), [1 1], 2), [2; 0]);   # one without nodes

%!test  # against the code it replaces, bit for bit, fractional costs included
%! rand('state', 4);
%! for trial = 1:30
%!   n = randi(40);  L = randi(4);  Nc = randi(n);
%!   W = sprand(n, n, 0.3);  W = triu(W, 1) + triu(W, 1).';
%!   U = rand(n, L) * 10;  V = rand(L);  V = V + V.';
%!   aggregate = [randperm(Nc)'; randi(Nc, n - Nc, 1)];
%!   aggregate = aggregate(randperm(n));
%!   assert(aggregate_costs(U, [], W, aggregate, Nc), reference_costs(U, W, aggregate, Nc, []));
%!   assert(aggregate_costs(U.', V, W, aggregate, Nc), reference_costs(U, W, aggregate, Nc, V).');
%! end

%!test  # argument errors
%! U = [1 2; 3 4; 5 6];  W = sparse(3, 3);
%! e = @(id, msg) {['aggregate_costs:' id], ['aggregate_costs: ' msg]};
%! bad = {
%!   {U, [], W, [1 2], 2}, e('aggregate', 'aggregate must be a real full double array of N elements')
%!   {U, [], W, [1 2 1], 4}, e('coarseCount', 'Nc must be a whole number from 0 to N')
%!   {U, [], W, [1 2 1], 1.5}, e('coarseCount', 'Nc must be a whole number from 0 to N')
%!   {U, [], W, [1 2 1], {2}}, e('coarseCount', 'Nc must be a whole number from 0 to N')
%!   {U, [], W, [1 3 1], 2}, e('aggregateRange', 'aggregate must hold whole numbers from 1 to Nc')
%!   {U, [], W, [1 0 1], 2}, e('aggregateRange', 'aggregate must hold whole numbers from 1 to Nc')
%!   {U, eye(2), W, [1 2 1], 2}, e('size', 'U must be N-by-L when V is [], else L-by-N with V L-by-L')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() aggregate_costs(a{:}), bad{i, 2}{:});
%! end
%! assert(aggregate_costs(U, [], W, [1 2 1], int8(2)), [6 8; 3 4]);   # Nc of any class
