% Tests of anchor_couplings in Octave. Run with test('test_anchor_couplings').

%!function nC = reference_couplings(W, l)
%! % The driver's couplings for SelectAnchors before anchor_couplings.
%! N = size(W, 1);
%! [ui, uj, uw] = find(triu(W, 1));
%! keep = uw > 0;
%! if ~isempty(l)
%!   keep = keep & l(ui) == l(uj);
%! end
%! ai = ui(keep); aj = uj(keep); aw = uw(keep);
%! degree = accumarray([ai; aj], [aw; aw], [N 1]);
%! nC = sparse([ai; aj], [aj; ai], [aw ./ degree(ai); aw ./ degree(aj)], N, N);
%!endfunction

%!test  # hand-worked: the diagonal left out, rows divided by their sums
%! W = sparse([1 2 2 2 3], [2 1 2 3 2], [2 2 5 6 6], 3, 3);
%! assert(full(anchor_couplings(W, [])), [0 1 0; 2/8 0 6/8; 0 1 0]);
%! assert(full(anchor_couplings(W, [1 1 2])), [0 1 0; 1 0 0; 0 0 0]);

%!test  # against the code it replaces, bit for bit, fractional weights included
%! rand('state', 2);
%! for trial = 1:30
%!   n = randi(40);
%!   W = sprand(n, n, 0.2);
%!   W = triu(W, 1) + triu(W, 1).';
%!   if mod(trial, 2)
%!     W = round(W * 4);                 # whole weights, some of them 0 and dropped
%!   end
%!   l = randi(3, n, 1);
%!   for labels = {[], l}
%!     nC = anchor_couplings(W, labels{1});
%!     ref = reference_couplings(W, labels{1});
%!     assert(issparse(nC));
%!     assert(isequal(nC, ref));
%!     [i, j, v] = find(nC);
%!     [ri, rj, rv] = find(ref);
%!     assert(isequal([i j], [ri rj]) && isequal(v, rv));   # same storage, same bits
%!   end
%! end

%!test  # usable by SelectAnchors as it is
%! W = grid_couplings([20 20], 4, 1);
%! a = SelectAnchors(anchor_couplings(W, []), 1:400, 0.3);
%! assert(a, SelectAnchors(reference_couplings(W, []), 1:400, 0.3));

%!test  # argument errors
%! W = sparse([1 2], [2 1], [1 1], 2, 2);
%! e = @(id, msg) {['anchor_couplings:' id], ['anchor_couplings: ' msg]};
%! bad = {
%!   {full(W), []}, e('W', 'W must be a real sparse double square matrix')
%!   {sparse(2, 3), []}, e('W', 'W must be a real sparse double square matrix')
%!   {W, [1 2 3]}, e('l', 'l must be [] or a real full double array of N labels')
%!   {W, {1, 2}}, e('l', 'l must be [] or a real full double array of N labels')
%!   {csc_from_parts(2, 2, [0 0 2], [1 0], [1 1]), []}, ...
%!       e('rowOrder', 'W must store the rows of every column ascending, each once')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() anchor_couplings(a{:}), bad{i, 2}{:});
%! end
%! assert_host_error(1, @() anchor_couplings(W), 'anchor_couplings:nargin', ...
%!                   'anchor_couplings: must have 2 inputs');
