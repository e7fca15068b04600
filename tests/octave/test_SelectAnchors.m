% Tests of SelectAnchors in Octave. Run with test('test_SelectAnchors').

%!shared nC
%! nC = sparse([1 2 2 3], [2 1 3 2], [0.6 0.6 0.3 0.3], 3, 3);

%!test  # the result is a 1-by-N logical row, and the visiting order decides
%! a = SelectAnchors(nC, [1 2 3], 0.5);
%! assert(class(a), 'logical');
%! assert(! issparse(a));
%! assert(a, [true false true]);
%! assert(SelectAnchors(nC, [2 1 3], 0.5), [false true true]);

%!test  # the arguments are unchanged, even though Octave passes its own data
%! nC0 = nC; ord = [2 1 3]; ord0 = ord; b = 0.5;
%! a = SelectAnchors(nC, ord, b);
%! assert(isequal(nC, nC0) && isequal(ord, ord0) && b == 0.5);

%!test  # equality with beta takes the node; the weight read for node q is (q, p)
%! assert(SelectAnchors(sparse(2, 1, 0.5, 2, 2), [1 2], 0.5), [true true]);
%! W = sparse(2, 1, 0.9, 2, 2);
%! assert(SelectAnchors(W, [1 2], 0.5), [true false]);
%! assert(SelectAnchors(W, [2 1], 0.5), [true true]);

%!test  # a revisit is tested afresh and adds the column again; a mark stays
%! W = sparse([1 3], [1 1], [0.2 0.3], 3, 3);
%! assert(SelectAnchors(W, [1 1 3], 0.5), [true false false]);
%! W = sparse([1 2], [1 1], [0.3 0.3], 2, 2);
%! assert(SelectAnchors(W, [1 1], 0.5), [true false]);
%! W = sparse([1 3], [1 1], [0.9 0.3], 3, 3);  # the diagonal refuses the revisit
%! assert(SelectAnchors(W, [1 1 3], 0.5), [true false true]);

%!test  # a refused node adds nothing
%! W = sparse([2 3], [1 2], [0.9 0.9], 3, 3);
%! assert(SelectAnchors(W, [1 2 3], 0.5), [true false true]);

%!test  # negative and NaN weights, NaN beta
%! assert(SelectAnchors(sparse(2, 1, -1, 2, 2), [1 2], realmin() * eps()), [true true]);
%! assert(SelectAnchors(sparse(2, 1, NaN, 2, 2), [1 2], 1 - eps() / 2), [true false]);
%! assert(SelectAnchors(nC, [1 2 3], NaN), [false false false]);

%!test  # sums build up in the order of taking, bit for bit
%! t = 2^53;
%! W = csc_from_parts(4, 4, [0 1 2 3 3], [3 3 3], [1 t -t]);
%! assert(SelectAnchors(W, [1 2 3 4], 0.5), [true true true true]);
%! assert(SelectAnchors(W, [1 3 2 4], 0.5), [true true true false]);

%!test  # ord's shape and fractions
%! assert(SelectAnchors(nC, [1.9 2.2 3.5], 0.5), [true false true]);
%! assert(SelectAnchors(nC, [2; 1; 3], 0.5), [false true true]);
%! assert(SelectAnchors(sparse(3, 2, 0.9, 4, 4), [1 3; 2 4], 0.5), [true true false true]);

%!test  # beta of another class is read as a double
%! assert(SelectAnchors(nC, [1 2 3], single(0.7)), [true true true]);

%!test  # no nodes
%! a = SelectAnchors(sparse(0, 0), [], 0.5);
%! assert(class(a), 'logical');
%! assert(size(a), [1 0]);

%!test  # argument count, output count
%! f = 'SelectAnchors: must have 3 inputs';
%! assert_host_error(1, @() SelectAnchors(nC, [1 2 3]), 'SelectAnchors:line_63', f);
%! assert_host_error(1, @() SelectAnchors(nC, [1 2 3], 0.5, 1), 'SelectAnchors:line_63', f);
%! assert_host_error(2, @() SelectAnchors(nC, [1 2 3], 0.5), 'SelectAnchors:line_67', ...
%!                   'SelectAnchors: must have exactly 1 output');

%!test  # the argument count is tested even when no output is requested
%! try
%!   SelectAnchors(nC, [1 2 3]);
%!   error('no error');
%! catch err
%!   assert(err.identifier, 'SelectAnchors:line_63');
%! end

%!test  # argument tests, in order
%! e = @(id, msg) {['SelectAnchors:' id], ['SelectAnchors: ' msg]};
%! o = [1 2 3];
%! bad = {
%!   {full(nC), o, 0.5}, e('line_71', 'nC must be a sparse double matrix')
%!   {complex(nC), o, 0.5}, e('line_71', 'nC must be a sparse double matrix')
%!   {nC > 0, o, 0.5}, e('line_71', 'nC must be a sparse double matrix')
%!   {sparse(3, 4), o, 0.5}, e('line_76', 'nC must be a square matrix')
%!   {nC, [1 2], 0.5}, e('line_80', 'ord must be a double vector with 3 elements')
%!   {nC, [1 2 3 1], 0.5}, e('line_80', 'ord must be a double vector with 3 elements')
%!   {nC, sparse(o), 0.5}, e('line_80', 'ord must be a double vector with 3 elements')
%!   {nC, complex(o), 0.5}, e('line_80', 'ord must be a double vector with 3 elements')
%!   {nC, int32(o), 0.5}, e('line_80', 'ord must be a double vector with 3 elements')
%!   {sparse(12, 12), 1, 0.5}, e('line_80', 'ord must be a double vector with 12 elements')
%!   {nC, o, [0.5 0.5]}, e('line_83', 'beta must be a scalar')
%!   {nC, o, []}, e('line_83', 'beta must be a scalar')
%!   {nC, o, {0.5}}, e('line_83', 'beta must be a scalar')
%!   {nC, o, struct('x', 0.5)}, e('line_83', 'beta must be a scalar')
%!   {nC, o, @sin}, e('line_83', 'beta must be a scalar')
%!   {nC, o, 0}, e('line_87', 'beta must be in the range (0,1)')
%!   {nC, o, -0}, e('line_87', 'beta must be in the range (0,1)')
%!   {nC, o, 1}, e('line_87', 'beta must be in the range (0,1)')
%!   {nC, o, -0.5}, e('line_87', 'beta must be in the range (0,1)')
%!   {nC, o, Inf}, e('line_87', 'beta must be in the range (0,1)')
%!   {nC, o, -Inf}, e('line_87', 'beta must be in the range (0,1)')
%!   {nC, o, true}, e('line_87', 'beta must be in the range (0,1)')
%!   {nC, o, 'a'}, e('line_87', 'beta must be in the range (0,1)')
%!   {nC, [1 0 3], 0.5}, e('ordRange', 'ord must hold node numbers from 1 to 3')
%!   {nC, [1 0.5 3], 0.5}, e('ordRange', 'ord must hold node numbers from 1 to 3')
%!   {nC, [1 -1 3], 0.5}, e('ordRange', 'ord must hold node numbers from 1 to 3')
%!   {nC, [1 2 NaN], 0.5}, e('ordRange', 'ord must hold node numbers from 1 to 3')
%!   {nC, [4 2 3], 0.5}, e('ordRange', 'ord must hold node numbers from 1 to 3')
%!   {nC, [1 Inf 3], 0.5}, e('ordRange', 'ord must hold node numbers from 1 to 3')
%!   {nC, [1 -Inf 3], 0.5}, e('ordRange', 'ord must hold node numbers from 1 to 3')
%!   {full(nC), {}, 0.5}, e('line_71', 'nC must be a sparse double matrix')
%!   {nC, [1 2], {}}, e('line_80', 'ord must be a double vector with 3 elements')
%!   {nC, [0 2 3], [0.5 0.5]}, e('line_83', 'beta must be a scalar')
%!   {nC, [0 2 3], 2}, e('line_87', 'beta must be in the range (0,1)')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() SelectAnchors(a{:}), bad{i, 2}{:});
%! end

%!test  # a call as a plain statement tests nothing and leaves no result
%! clear ans;
%! SelectAnchors({}, 'not sparse', struct());
%! assert(! exist('ans', 'var'));
