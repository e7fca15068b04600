% Tests of label_energy in Octave. Run with test('test_label_energy').

%!function e = reference_energy(U, W, l, V)
%! % The driver's energy before label_energy: U N-by-L, the pairs from triu(W, 1).
%! [ui, uj, uw] = find(triu(W, 1));
%! [N, L] = size(U);
%! e = sum(U((l - 1) * N + (1:N)'));
%! if isempty(V)
%!   e = e + sum(uw(l(ui) ~= l(uj)));
%! else
%!   e = e + sum(uw .* V((l(uj) - 1) * L + l(ui)));
%! end
%!endfunction

%!function [U, W, l, V] = random_problem(n, L, whole)
%! W = sprand(n, n, 0.3);
%! W = triu(W, 1) + triu(W, 1).' + spdiags(rand(n, 1), 0, n, n);
%! U = rand(n, L) * 10;
%! V = rand(L, L) * 3;
%! if whole
%!   W = round(W * 5);  U = round(U);  V = round(V);
%! end
%! V = V + V.';
%! l = randi(L, n, 1);
%!endfunction

%!test  # hand-worked: Potts and V, the unary costs in the sweeps' layouts
%! U = [0 1; 1 0; 0 1];  W = sparse([1 2], [2 3], [2 2], 3, 3);  W = W + W';
%! assert(label_energy(U, [], W, [1; 1; 1]), 1);
%! assert(label_energy(U, [], W, [1 2 1]), 4);
%! V = [5 1; 3 7];                    # V(a, b), a the label of the lower node
%! assert(label_energy(U.', V, W, [1; 2; 1]), 0 + 2 * 1 + 2 * 3);
%! assert(label_energy(U.', V, W, [1; 1; 1]), 1 + 2 * 5 + 2 * 5);

%!test  # against the code it replaces, bit for bit, whole and fractional costs
%! rand('state', 1);
%! for whole = [true false]
%!   for trial = 1:20
%!     [U, W, l, V] = random_problem(randi(30), randi(5), whole);
%!     assert(label_energy(U, [], W, l), reference_energy(U, W, l, []));
%!     assert(label_energy(U.', V, W, l), reference_energy(U, W, l, V));
%!   end
%! end

%!test  # the diagonal and the lower triangle are not read; no nodes
%! U = zeros(2, 2);
%! assert(label_energy(U, [], sparse([1 2 1], [1 1 2], [5 9 4], 2, 2), [1 2]), 4);
%! assert(label_energy(U, [], sparse(2, 1, 9, 2, 2), [1 2]), 0);
%! assert(label_energy(zeros(0, 3), [], sparse(0, 0), []), 0);
%! for none = {zeros(0, 0, 3), zeros(2, 0), sparse(0, 0)}          # no element: Potts
%!   assert(label_energy(U, none{1}, sparse(1, 2, 4, 2, 2), [1 2]), 4);
%! end

%!test  # argument errors
%! U = [0 1; 1 0; 0 1];  W = sparse([1 2], [2 3], [2 2], 3, 3);  W = W + W';  l = [1 2 1];
%! e = @(id, msg) {['label_energy:' id], ['label_energy: ' msg]};
%! size_msg = 'U must be N-by-L when V is [], else L-by-N with V L-by-L';
%! bad = {
%!   {sparse(U), [], W, l}, e('U', 'U must be a real full double matrix')
%!   {U, {}, W, l}, e('V', 'V must be [] or a real full double matrix')
%!   {U, [], full(W), l}, e('W', 'W must be a real sparse double square matrix')
%!   {U.', [], W, l}, e('size', size_msg)
%!   {U, eye(2), W, l}, e('size', size_msg)
%!   {U, [], W, [1 2]}, e('l', 'l must be a real full double array of N labels')
%!   {U, [], W, int8(l)}, e('l', 'l must be a real full double array of N labels')
%!   {U, [], W, [1 0 1]}, e('labelRange', 'l must hold whole labels from 1 to L')
%!   {U, [], W, [1 3 1]}, e('labelRange', 'l must hold whole labels from 1 to L')
%!   {U, [], W, [1 1.5 1]}, e('labelRange', 'l must hold whole labels from 1 to L')
%!   {U, [], W, [1 NaN 1]}, e('labelRange', 'l must hold whole labels from 1 to L')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() label_energy(a{:}), bad{i, 2}{:});
%! end
%! assert_host_error(1, @() label_energy(U, [], W), 'label_energy:nargin', ...
%!                   'label_energy: must have 4 inputs');
%! assert_host_error(2, @() label_energy(U, [], W, l), 'label_energy:nargout', ...
%!                   'label_energy: must have exactly 1 output');
