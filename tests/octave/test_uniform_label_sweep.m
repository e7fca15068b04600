% Tests of uniform_label_sweep in Octave. Run with test('test_uniform_label_sweep').

%!shared U, W, l
%! U = [1 0; 0 0.5];
%! W = sparse([0 0.8; 0.8 0]);
%! l = [1; 1];

%!test  # in place: node 2 sees node 1's new label
%! r = uniform_label_sweep(U, W, l);
%! assert(class(r), 'double');
%! assert(isreal(r) && ! issparse(r));
%! assert(size(r), [2 1]);
%! assert(r, [2; 2]);

%!test  # the arguments are unchanged, even though Octave passes its own data
%! U0 = U; W0 = W; l0 = l;
%! r = uniform_label_sweep(U, W, l);
%! assert(isequal(U, U0) && isequal(W, W0) && isequal(l, l0));

%!assert(uniform_label_sweep(U, W, [1 1]), [2; 2])  # l as a row

%!test  # non-symmetric W: node 1 feels node 2, node 2 feels nobody
%! Wn = sparse(2, 1, 5, 2, 2);
%! assert(uniform_label_sweep([0 1; 0 1], Wn, [1; 2]), [2; 1]);

%!test  # neighbour labels that name no label are passed over; 2.9 acts as 2
%! Wn = sparse(2, 1, 1, 2, 2);
%! for x = [0, -1, NaN, 0.9, 3, Inf]
%!   assert(uniform_label_sweep([0 0.5; 0 0], Wn, [1; x]), [1; 1]);
%! end
%! assert(uniform_label_sweep([0 0.5; 0 0], Wn, [1; 2.9]), [2; 1]);
%! assert(uniform_label_sweep([0 0.5; 0 0], Wn, [1; 2.5]), [2; 1]);

%!test  # ties go to the lowest label; NaN costs
%! assert(uniform_label_sweep([1 1], sparse(1, 1), 2), 1);
%! assert(uniform_label_sweep([NaN 0], sparse(1, 1), 2), 1);
%! assert(uniform_label_sweep([0 NaN -1], sparse(1, 1), 1), 3);

%!test  # weights are subtracted in storage order, bit for bit
%! t = 2^53;
%! Ws = csc_from_parts(3, 3, [0 2 2 2], [1 2], [t -t]);
%! assert(uniform_label_sweep([1 0.5; 0 0; 0 0], Ws, [1; 1; 1]), [2; 1; 1]);
%! Wr = csc_from_parts(3, 3, [0 2 2 2], [2 1], [-t t]);
%! assert(uniform_label_sweep([1 0.5; 0 0; 0 0], Wr, [1; 1; 1]), [1; 1; 1]);

%!test  # no nodes, and no labels
%! r = uniform_label_sweep(zeros(0, 2), sparse(0, 0), []);
%! assert(size(r), [0 1]);
%! assert(uniform_label_sweep(zeros(2, 0), W, [1; 5]), [1; 1]);

%!test  # argument count, output count
%! f = 'uniform_label_sweep: must have 3 inputs';
%! assert_host_error(1, @() uniform_label_sweep(U, W), 'uniform_label_sweep:line_74', f);
%! assert_host_error(1, @() uniform_label_sweep(U, W, l, l), 'uniform_label_sweep:line_74', f);
%! assert_host_error(2, @() uniform_label_sweep(U, W, l), 'uniform_label_sweep:line_78', ...
%!                   'uniform_label_sweep: must have exactly 1 output');

%!test  # the argument count is tested even when no output is requested
%! try
%!   uniform_label_sweep(U, W);
%!   error('no error');
%! catch err
%!   assert(err.identifier, 'uniform_label_sweep:line_74');
%! end

%!test  # argument tests, in order
%! e = @(id, msg) {['uniform_label_sweep:' id], ['uniform_label_sweep: ' msg]};
%! bad = {
%!   {sparse(U), W, l}, e('line_83', 'U must be real full double matrix')
%!   {complex(U), W, l}, e('line_83', 'U must be real full double matrix')
%!   {single(U), W, l}, e('line_83', 'U must be real full double matrix')
%!   {cat(3, U, U), W, l}, e('line_83', 'U must be real full double matrix')
%!   {U, full(W), l}, e('line_86', 'W must be real sparse matrix')
%!   {U, complex(W), l}, e('line_86', 'W must be real sparse matrix')
%!   {U, W > 0, l}, e('line_86', 'W must be real sparse matrix')
%!   {U, W, sparse(l)}, e('line_89', 'l must be real full double vector')
%!   {U, W, int32(l)}, e('line_89', 'l must be real full double vector')
%!   {[U; 0 0], W, l}, e('line_99', 'matrix - vector dimensions mismatch')
%!   {U, W, 1}, e('line_99', 'matrix - vector dimensions mismatch')
%!   {U, sparse(2, 3), l}, e('line_99', 'matrix - vector dimensions mismatch')
%!   {{}, 'W', l}, e('line_83', 'U must be real full double matrix')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() uniform_label_sweep(a{:}), bad{i, 2}{:});
%! end

%!test  # a call as a plain statement tests nothing and leaves no result
%! clear ans;
%! uniform_label_sweep({}, 'not sparse', struct());
%! assert(! exist('ans', 'var'));
