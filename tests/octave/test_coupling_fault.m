% Tests of coupling_fault in Octave. Run with test('test_coupling_fault').

%!function f = reference_fault(W)
%! % The driver's tests of W before coupling_fault: find over the entries, then W ~= W.'.
%! [i, j, w] = find(W);
%! f = [0 0 0];
%! bad = find(~isfinite(w), 1);
%! if ~isempty(bad)
%!   f = [1 i(bad) j(bad)];
%!   return;
%! end
%! bad = find(w < 0, 1);
%! if ~isempty(bad)
%!   f = [2 i(bad) j(bad)];
%!   return;
%! end
%! [i, j] = find(W ~= W.');
%! if ~isempty(i)
%!   f = [3 i(1) j(1)];
%! end
%!endfunction

%!test  # hand-worked: each kind, its precedence, and the entry named
%! W = sparse([1 2], [2 3], [2 2], 3, 3);
%! assert(coupling_fault(W + W.'), [0 0 0]);
%! assert(coupling_fault(W), [3 2 1]);             # W(2,1) is 0, W(1,2) is 2
%! assert(coupling_fault(W.'), [3 2 1]);           # W(2,1) is 2, W(1,2) is 0
%! assert(coupling_fault(W - W.'), [2 2 1]);
%! S = W + W.';
%! S(3, 2) = 5;                                    # a later pair differs too
%! S(1, 2) = 1;
%! assert(coupling_fault(S), [3 2 1]);
%! S(3, 3) = -1;                                   # negative beats asymmetric
%! assert(coupling_fault(S), [2 3 3]);
%! S(2, 3) = NaN;                                  # not finite beats both, in a later column
%! assert(coupling_fault(S), [1 2 3]);
%! assert(coupling_fault(sparse(2, 2)), [0 0 0]);
%! assert(coupling_fault(sparse(0, 0)), [0 0 0]);
%! assert(coupling_fault(sparse(1, 1, -0)), [0 0 0]);
%! assert(coupling_fault(sparse(1, 1, Inf)), [1 1 1]);
%! assert(coupling_fault(sparse([1 2], [1 1], [3 4], 2, 2)), [3 2 1]);   # diagonal alone is fine

%!test  # stored zeros count as zeros; -0 equals 0 and is not negative
%! Z = csc_from_parts(2, 2, [0 1 2], [1 0], [0 -0]);          # W(2,1) = 0, W(1,2) = -0 stored
%! assert(coupling_fault(Z), [0 0 0]);
%! Z = csc_from_parts(2, 2, [0 1 1], [1], [0]);               # W(2,1) = 0 stored, W(1,2) not
%! assert(coupling_fault(Z), [0 0 0]);
%! Z = csc_from_parts(3, 3, [0 1 2 2], [2 2], [0 1]);         # W(2,3) = 1 but W(3,2) not stored
%! assert(coupling_fault(Z), [3 3 2]);

%!test  # against the code it replaces, on random matrices with every kind of fault
%! rand('state', 3);
%! for trial = 1:300
%!   n = randi(12);
%!   A = sprand(n, n, 0.4);
%!   A = round(A * 4);
%!   W = A + A.';
%!   switch mod(trial, 6)
%!     case 1, W = W + round(sprand(n, n, 0.05) * 3);         # a few pairs made unequal
%!     case 2, W(randi(n), randi(n)) = -1;
%!     case 3, W(randi(n), randi(n)) = [NaN Inf -Inf](randi(3));
%!     case 4, W = A;                                         # one triangle's worth
%!     case 5, W(randi(n), randi(n)) = 0;                     # a pair's one side removed
%!   end
%!   assert(coupling_fault(W), reference_fault(W));
%! end

%!test  # argument errors
%! e = @(id, msg) {['coupling_fault:' id], ['coupling_fault: ' msg]};
%! msg = 'W must be a real sparse double square matrix';
%! bad = {
%!   {eye(2)}, e('W', msg)
%!   {sparse(2, 3)}, e('W', msg)
%!   {sparse([1 2], [1 2], [1 1i])}, e('W', msg)
%!   {sparse(true(2))}, e('W', msg)
%!   {{}}, e('W', msg)
%!   {csc_from_parts(2, 2, [0 2 2], [1 0], [1 1])}, ...
%!       e('rowOrder', 'W must store the rows of every column ascending, each once')
%!   {csc_from_parts(2, 2, [0 2 2], [1 1], [1 1])}, ...
%!       e('rowOrder', 'W must store the rows of every column ascending, each once')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() coupling_fault(a{:}), bad{i, 2}{:});
%! end
%! assert_host_error(1, @() coupling_fault(), 'coupling_fault:nargin', ...
%!                   'coupling_fault: must have 1 inputs');
%! assert_host_error(2, @() coupling_fault(speye(2)), 'coupling_fault:nargout', ...
%!                   'coupling_fault: must have exactly 1 output');
