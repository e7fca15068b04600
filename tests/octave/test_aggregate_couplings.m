% Tests of aggregate_couplings in Octave. Run with test('test_aggregate_couplings').

%!function Wc = reference_couplings(W, aggregate, Nc)
%! % The driver's coarse couplings before aggregate_couplings: one sparse() of the pairs.
%! [ui, uj, uw] = find(triu(W, 1));
%! a = aggregate(ui);  b = aggregate(uj);
%! between = a ~= b;
%! S = sparse(min(a(between), b(between)), max(a(between), b(between)), uw(between), Nc, Nc);
%! Wc = S + S.';
%!endfunction

%!test  # hand-worked
%! W = sparse([1 2 3], [2 3 4], [1 2 3], 4, 4);  W = W + W';
%! assert(full(aggregate_couplings(W, [1 1 2 2], 2)), [0 2; 2 0]);
%! assert(full(aggregate_couplings(W, [3 1 2 1], 3)), [0 5 1; 5 0 0; 1 0 0]);
%! assert(nnz(aggregate_couplings(W, [1 1 1 1], 1)), 0);

%!test  # against the code it replaces, whole weights (exact sums), symmetric results
%! rand('state', 5);
%! for trial = 1:30
%!   n = randi(50);  Nc = randi(n);
%!   W = round(sprand(n, n, 0.3) * 5);  W = triu(W, 1) + triu(W, 1).' + speye(n);
%!   aggregate = [randperm(Nc)'; randi(Nc, n - Nc, 1)];
%!   aggregate = aggregate(randperm(n));
%!   Wc = aggregate_couplings(W, aggregate, Nc);
%!   assert(isequal(Wc, reference_couplings(W, aggregate, Nc)));
%!   assert(isequal(Wc, Wc.'));
%!   assert(nzmax(Wc), max(nnz(Wc), 1));            # exact room
%! end

%!test  # the coarse energy equals the fine energy of every labelling carried down
%! rand('state', 6);
%! W = round(grid_couplings([12 12], 8, 3) .* 2);   # whole weights
%! N = 144;  L = 3;  Nc = 20;
%! U = randi(9, N, L);  V = [1 2 4; 2 3 2; 4 2 5];
%! aggregate = [randperm(Nc)'; randi(Nc, N - Nc, 1)];
%! Wc = aggregate_couplings(W, aggregate, Nc);
%! Uc = aggregate_costs(U.', V, W, aggregate, Nc);
%! for trial = 1:5
%!   lc = randi(L, Nc, 1);
%!   assert(label_energy(Uc, V, Wc, lc), label_energy(U.', V, W, lc(aggregate)));
%! end

%!test  # argument errors
%! W = sparse([1 2], [2 3], [1 1], 3, 3);
%! e = @(id, msg) {['aggregate_couplings:' id], ['aggregate_couplings: ' msg]};
%! bad = {
%!   {full(W), [1 2 1], 2}, e('W', 'W must be a real sparse double square matrix')
%!   {W, [1 2 1], -1}, e('coarseCount', 'Nc must be a whole number from 0 to N')
%!   {W, [1 2 NaN], 2}, e('aggregateRange', 'aggregate must hold whole numbers from 1 to Nc')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() aggregate_couplings(a{:}), bad{i, 2}{:});
%! end
