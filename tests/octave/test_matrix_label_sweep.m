% Tests of matrix_label_sweep in Octave. Run with test('test_matrix_label_sweep').
% U is L by N (one column per node), V is L by L (row: the node's label, column: the
% neighbour's label).

%!shared U, V, W, l
%! U = [1 0; 0 0.5];
%! V = [0 1; 1 0];
%! W = sparse([0 0.8; 0.8 0]);
%! l = [1; 1];

%!test  # in place: node 2 sees node 1's new label
%! r = matrix_label_sweep(U, V, W, l);
%! assert(class(r), 'double');
%! assert(isreal(r) && ! issparse(r));
%! assert(size(r), [2 1]);
%! assert(r, [2; 2]);

%!test  # the arguments are unchanged, even though Octave passes its own data
%! U0 = U; V0 = V; W0 = W; l0 = l;
%! r = matrix_label_sweep(U, V, W, l);
%! assert(isequal(U, U0) && isequal(V, V0) && isequal(W, W0) && isequal(l, l0));

%!assert(matrix_label_sweep(U, V, W, [1 1]), [2; 2])  # l as a row

%!test  # the neighbour's label selects V's column, not its row
%! assert(matrix_label_sweep([0 0; 1 0], [0 5; 0 0], sparse(2, 1, 1, 2, 2), [1; 2]), [2; 1]);

%!test  # non-symmetric W: node 1 feels node 2, node 2 feels nobody
%! assert(matrix_label_sweep([0 0; 1 1], V, sparse(2, 1, 5, 2, 2), [1; 2]), [2; 1]);

%!test  # two neighbours, three labels: (0, 0, -0.5) + V(:,2) + 2 V(:,3) = (5, 8, 5.5)
%! V3 = [0 1 2; 3 0 4; 5 6 0];
%! U3 = [0 1 1; 0 0 1; -0.5 1 0];
%! W3 = sparse([2 3], [1 1], [1 2], 3, 3);
%! assert(matrix_label_sweep(U3, V3, W3, [1; 2; 3]), [1; 2; 3]);

%!test  # neighbour labels that name no label are passed over; fractions act as whole parts
%! Wn = sparse(2, 1, 1, 2, 2);
%! for x = [0, -1, NaN, 0.9]
%!   assert(matrix_label_sweep([0.5 0; 0 0], V, Wn, [1; x]), [2; 1]);
%! end
%! for x = [3, Inf, 1e300]
%!   assert(matrix_label_sweep([0 0; 0.5 0], V, Wn, [1; x]), [1; 1]);
%! end
%! assert(matrix_label_sweep([0.5 0; 0 0], V, Wn, [1; 1.9]), [1; 1]);
%! assert(matrix_label_sweep([0 0; 0.5 0], V, Wn, [1; 2.5]), [2; 1]);

%!test  # ties go to the lowest label; NaN costs
%! assert(matrix_label_sweep([1; 1], V, sparse(1, 1), 2), 1);
%! assert(matrix_label_sweep([NaN; 0], V, sparse(1, 1), 2), 1);
%! assert(matrix_label_sweep([0; NaN; -1], zeros(3), sparse(1, 1), 1), 3);

%!test  # a diagonal entry of W is ignored
%! assert(matrix_label_sweep([0; 0.5], V, sparse(1, 1, 100), 2), 1);

%!test  # a stored zero weight still multiplies: 0 * Inf makes label 2's cost NaN
%! Wz = csc_from_parts(2, 2, [0 1 1], 1, 0);
%! assert(matrix_label_sweep([1 0; 0.5 0], [0 0; 0 Inf], Wz, [1; 2]), [1; 1]);

%!test  # neighbours are added in storage order, bit for bit
%! t = 2^53;
%! Ws = csc_from_parts(3, 3, [0 2 2 2], [1 2], [t -t]);
%! assert(matrix_label_sweep([1 0 0; 0.5 0 0], [1 0; 0 0], Ws, [1; 1; 1]), [1; 1; 1]);
%! Wr = csc_from_parts(3, 3, [0 2 2 2], [2 1], [-t t]);
%! assert(matrix_label_sweep([1 0 0; 0.5 0 0], [1 0; 0 0], Wr, [1; 1; 1]), [2; 1; 1]);

%!test  # the product is rounded before the add: a fused multiply-add would keep label 1
%! Uf = [-1 0; -2^-55 1];
%! Vf = [1 - 2^-27, 0; 0 0];
%! assert(matrix_label_sweep(Uf, Vf, sparse(2, 1, 1 + 2^-27, 2, 2), [1; 1]), [2; 1]);

%!test  # no nodes, and no labels
%! r = matrix_label_sweep(zeros(2, 0), V, sparse(0, 0), []);
%! assert(size(r), [0 1]);
%! assert(matrix_label_sweep(zeros(0, 2), [], W, [1; 5]), [1; 1]);

%!test  # argument count, output count
%! f = 'matrix_label_sweep: must have 4 inputs';
%! assert_host_error(1, @() matrix_label_sweep(U, V, W), 'matrix_label_sweep:line_79', f);
%! assert_host_error(1, @() matrix_label_sweep(U, V, W, l, l), 'matrix_label_sweep:line_79', f);
%! assert_host_error(2, @() matrix_label_sweep(U, V, W, l), 'matrix_label_sweep:line_83', ...
%!                   'matrix_label_sweep: must have exactly 1 output');

%!test  # the argument count is tested even when no output is requested
%! try
%!   matrix_label_sweep(U, V, W);
%!   error('no error');
%! catch err
%!   assert(err.identifier, 'matrix_label_sweep:line_79');
%! end

%!test  # argument tests, in order
%! e = @(id, msg) {['matrix_label_sweep:' id], ['matrix_label_sweep: ' msg]};
%! bad = {
%!   {sparse(U), V, W, l}, e('line_88', 'U must be real full double matrix')
%!   {complex(U), V, W, l}, e('line_88', 'U must be real full double matrix')
%!   {single(U), V, W, l}, e('line_88', 'U must be real full double matrix')
%!   {cat(3, U, U), V, W, l}, e('line_88', 'U must be real full double matrix')
%!   {U, sparse(V), W, l}, e('line_93', 'V must be real full double matrix')
%!   {U, complex(V), W, l}, e('line_93', 'V must be real full double matrix')
%!   {U, int32(V), W, l}, e('line_93', 'V must be real full double matrix')
%!   {U, cat(3, V, V), W, l}, e('line_93', 'V must be real full double matrix')
%!   {U, V, full(W), l}, e('line_96', 'W must be real sparse matrix')
%!   {U, V, complex(W), l}, e('line_96', 'W must be real sparse matrix')
%!   {U, V, W > 0, l}, e('line_96', 'W must be real sparse matrix')
%!   {U, V, W, sparse(l)}, e('line_99', 'l must be real full double vector')
%!   {U, V, W, int32(l)}, e('line_99', 'l must be real full double vector')
%!   {U, V, sparse(3, 2), l}, e('line_113', 'matrix - vector dimensions mismatch')
%!   {U, V, W, 1}, e('line_113', 'matrix - vector dimensions mismatch')
%!   {U, V, W, [1 1 1]}, e('line_113', 'matrix - vector dimensions mismatch')
%!   {[U, U], V, W, l}, e('line_113', 'matrix - vector dimensions mismatch')
%!   {U, [V, V], W, l}, e('line_113', 'matrix - vector dimensions mismatch')
%!   {U, [V; V], W, l}, e('line_113', 'matrix - vector dimensions mismatch')
%!   {{}, {}, 'W', l}, e('line_88', 'U must be real full double matrix')
%!   {U, {}, 'W', l}, e('line_93', 'V must be real full double matrix')
%!   {U, V, 'W', {}}, e('line_96', 'W must be real sparse matrix')
%!   {[U; U], V, W, sparse(l)}, e('line_99', 'l must be real full double vector')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() matrix_label_sweep(a{:}), bad{i, 2}{:});
%! end

%!test  # a call as a plain statement tests nothing and leaves no result
%! clear ans;
%! matrix_label_sweep({}, 1, 'not sparse', struct());
%! assert(! exist('ans', 'var'));
