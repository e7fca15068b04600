% Tests of label_sweeps in Octave. Run with test('test_label_sweeps').

%!function [l, sweeps] = repeated_sweeps(U, V, W, l, maxSweeps)
%! % The loop that label_sweeps replaces: one-sweep calls until one changes nothing.
%! sweeps = 0;
%! while sweeps < maxSweeps
%!   if isempty(V)
%!     next = uniform_label_sweep(U, W, l);
%!   else
%!     next = matrix_label_sweep(U, V, W, l);
%!   end
%!   sweeps = sweeps + 1;
%!   changed = any(next ~= l);
%!   l = next;
%!   if ~changed
%!     break;
%!   end
%! end
%!endfunction

%!function [U, V, W, l] = random_problem(n, L, potts, symmetric)
%! % Halves, so that ties occur; some negative weights, stored diagonal entries.
%! W = sprand(n, n, 4 / n);
%! W(W > 0) = round(W(W > 0) * 8 - 1) / 2;
%! if symmetric
%!   W = triu(W, 1) + triu(W, 1).';
%! end
%! W = W + spdiags(rand(n, 1) > 0.9, 0, n, n);
%! U = round(rand(n, L) * 12) / 2;
%! V = [];
%! if ~potts
%!   U = U.';
%!   V = round(rand(L) * 6) / 2;
%!   V(1:L+1:end) = 0;
%! end
%! l = randi(L, n, 1);
%!endfunction

%!test  # against the loop of one-sweep calls, from every node and going on in steps
%! rand('state', 3);
%! for L = [1 2 3 4 5 8 16 17 33]
%!   for potts = [true false]
%!     for symmetric = [true false]
%!       [U, V, W, l0] = random_problem(60, L, potts, symmetric);
%!       [l, sweeps, visits, pending] = label_sweeps(U, V, W, l0, 200, [], []);
%!       [el, esweeps] = repeated_sweeps(U, V, W, l0, 200);
%!       assert(l, el);
%!       assert(sweeps, esweeps);
%!       assert(visits >= 60 && visits <= 60 * sweeps);
%!       assert(class(pending), 'logical');
%!       assert(size(pending), [60 1]);
%!       assert(~any(pending) || sweeps == 200);
%!       # Two sweeps at a time, each call going on from the last one's pending set.
%!       l = l0;  start = [];  total = 0;
%!       do
%!         [l, sweeps, ~, start] = label_sweeps(U, V, W, l, 2, start, []);
%!         total = total + sweeps;
%!       until ~any(start) || total >= 200
%!       assert(l, el);
%!       # Labels replaced: the sweeps go on from the pending nodes, the moved ones and
%!       # their readers.
%!       moved = rand(60, 1) < 0.1;
%!       changed = el;
%!       changed(moved) = randi(L, nnz(moved), 1);
%!       [l, sweeps] = label_sweeps(U, V, W, changed, 200, pending, moved);
%!       [el2, esweeps2] = repeated_sweeps(U, V, W, changed, 200);
%!       assert(l, el2);
%!       assert(sweeps, esweeps2);
%!     end
%!   end
%! end

%!test  # the chain of the help text: the second sweep visits only nodes 1 and 2
%! U = [0 1; 1 0; 0 1; 1 0];  W = sparse([1 2 3], [2 3 4], 2, 4, 4);  W = W + W';
%! [l, sweeps, visits, pending] = label_sweeps(U, [], W, [2; 1; 2; 1], Inf, [], []);
%! assert(l, [2; 2; 1; 1]);
%! assert([sweeps visits], [3 6]);
%! assert(pending, false(4, 1));
%! [l, sweeps, visits, pending] = label_sweeps(U, [], W, [2 1 2 1], 1, [], []);
%! assert(l, [1; 2; 1; 1]);
%! assert([sweeps visits], [1 4]);
%! assert(pending, [true; true; false; false]);
%! [l, sweeps, visits] = label_sweeps(U, [], W, l, Inf, pending, []);
%! assert(l, [2; 2; 1; 1]);
%! assert([sweeps visits], [2 2]);
%! [l, sweeps, visits, pending] = label_sweeps(U, [], W, l, 0, [true; false; false; false], ...
%!                                             [false; false; true; false]);
%! assert([sweeps visits], [0 0]);
%! assert(pending, true(4, 1));

%!test  # sweeps that chase one another: no limit stops at the return, a limit is the loop's
%! # Node 1 reads -1 from node 2, node 2 reads +1 from node 1: (2,2), (1,1), (2,2), ...
%! W = sparse([2 1], [1 2], [-1 1], 2, 2);
%! [l, sweeps, visits, pending, period] = label_sweeps(zeros(2, 2), [], W, [1; 1], Inf, [], []);
%! assert(l, [2; 2]);
%! assert([sweeps visits period], [3 6 2]);
%! assert(pending, [true; false]);   # node 1 reads node 2, which moved after it
%! # 2^64 and above act as Inf.
%! [l2, sweeps2, ~, ~, period2] = label_sweeps(zeros(2, 2), [], W, [1; 1], 1e300, [], []);
%! assert(isequal(l2, l) && sweeps2 == sweeps && period2 == period);
%! # Rings of three and six nodes, node i reading -1 from node i+1 alone: a finite limit
%! # gives the loop's result, however large, and no limit the documented return.
%! rings = {sparse([2 3 1], 1:3, -1, 3, 3), sparse([2:6 1], 1:6, -1, 6, 6)};
%! for k = 1:numel(rings)
%!   W = rings{k};  n = rows(W);  U = zeros(n, 2);  l0 = ones(n, 1);
%!   for limit = [1 2 7 20 101]
%!     [l, sweeps] = label_sweeps(U, [], W, l0, limit, [], []);
%!     [el, esweeps] = repeated_sweeps(U, [], W, l0, limit);
%!     assert(isequal(l, el) && sweeps == esweeps && sweeps == limit);
%!   end
%!   # The loop repeats with some period p from some sweep on: 1e15 sweeps end where
%!   # sweep 1e15 - m p does, for a period's multiple that brings it below 200.
%!   [~, ~, ~, ~, p] = label_sweeps(U, [], W, l0, Inf, [], []);
%!   assert(p > 0);
%!   [l, sweeps] = label_sweeps(U, [], W, l0, 1e15, [], []);
%!   assert(sweeps, 1e15);
%!   el = repeated_sweeps(U, [], W, l0, 100 + mod(1e15 - 100, p));
%!   assert(l, el);
%! end

%!test  # with four outputs a return is reported by the warning label_sweeps:cycle
%! W = sparse([2 1], [1 2], [-1 1], 2, 2);
%! lastwarn('');
%! [l, sweeps] = label_sweeps(zeros(2, 2), [], W, [1; 1], Inf, [], []);
%! [msg, id] = lastwarn();
%! assert(id, 'label_sweeps:cycle');
%! assert(msg, 'label_sweeps: the labels after sweep 3 are those after sweep 1: the sweeps would repeat for ever, and stop there');

%!test  # a stored zero counts as a neighbour: 0 * Inf is NaN
%! W = csc_from_parts(2, 2, [0 1 1], 1, 0);   # node 1 reads node 2, weight 0
%! [l, sweeps, visits] = label_sweeps([1 1; 0 0], [0 0; 0 Inf], W, [2; 1], Inf, [], []);
%! assert(l, [1; 2]);
%! assert([sweeps visits], [3 3]);

%!test  # the arguments are unchanged; no nodes
%! U = [0 1; 1 0];  W = sparse([0 1; 1 0]);  l = [2; 2];
%! U0 = U; W0 = W; l0 = l;
%! [l1, s] = label_sweeps(U, [], W, l, Inf, [], []);
%! assert(isequal(U, U0) && isequal(W, W0) && isequal(l, l0));
%! [l1, s, v, p] = label_sweeps(zeros(0, 2), [], sparse(0, 0), [], Inf, [], []);
%! assert(size(l1), [0 1]);
%! assert([s v], [1 0]);
%! assert(size(p), [0 1]);

%!test  # argument errors, in the order of the arguments
%! U = [0 1; 1 0; 0 1];  W = sparse([1 2], [2 3], [2 2], 3, 3);  W = W + W';  l = [1 2 1];
%! e = @(id, msg) {['label_sweeps:' id], ['label_sweeps: ' msg]};
%! size_msg = 'U must be N-by-L when V is [], else L-by-N with V L-by-L';
%! limit_msg = 'maxSweeps must be a whole number from 0 up, or Inf';
%! start_msg = 'start must be [] or a logical array of N elements';
%! moved_msg = 'moved must be [] or a logical array of N elements';
%! bad = {
%!   {sparse(U), [], W, l, 1, [], []}, e('U', 'U must be a real full double matrix')
%!   {U, {}, W, l, 1, [], []}, e('V', 'V must be [] or a real full double matrix')
%!   {U, [], full(W), l, 1, [], []}, e('W', 'W must be a real sparse double square matrix')
%!   {U.', [], W, l, 1, [], []}, e('size', size_msg)
%!   {U, [], W, [1 2], 1, [], []}, e('l', 'l0 must be a real full double array of N labels')
%!   {U, [], W, l, -1, [], []}, e('maxSweeps', limit_msg)
%!   {U, [], W, l, 1.5, [], []}, e('maxSweeps', limit_msg)
%!   {U, [], W, l, NaN, [], []}, e('maxSweeps', limit_msg)
%!   {U, [], W, l, [1 2], [], []}, e('maxSweeps', limit_msg)
%!   {U, [], W, l, int8(1), [], []}, e('maxSweeps', limit_msg)
%!   {U, [], W, l, -1, {}, []}, e('maxSweeps', limit_msg)
%!   {U, [], W, l, 1, [1 1 1], []}, e('start', start_msg)
%!   {U, [], W, l, 1, true(1, 2), []}, e('start', start_msg)
%!   {U, [], W, l, 1, sparse(true(3, 1)), []}, e('start', start_msg)
%!   {U, [], W, l, 1, [], [0 0 0]}, e('moved', moved_msg)
%!   {U, [], W, l, 1, [], true(4, 1)}, e('moved', moved_msg)
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() label_sweeps(a{:}), bad{i, 2}{:});
%! end
%! assert_host_error(1, @() label_sweeps(U, [], W, l, 1, []), 'label_sweeps:nargin', ...
%!                   'label_sweeps: must have 7 inputs');
%! assert_host_error(6, @() label_sweeps(U, [], W, l, 1, [], []), 'label_sweeps:nargout', ...
%!                   'label_sweeps: must have at most 5 outputs');

%!test  # with no output requested, nothing is tested and nothing is returned
%! clear ans;
%! label_sweeps({}, {}, {}, {}, {}, {}, {});
%! assert(~exist('ans', 'var'));

%!test  # the driver's sweep loop with a trace, one sweep per call: the same return rule
%! source = fullfile(fileparts(which('multiscale_labeling')), 'private', 'run_label_sweeps.m');
%! dir = tempname();  mkdir(dir);
%! copyfile(source, dir);
%! addpath(dir);
%! unwind_protect
%!   W = sparse([2 1], [1 2], [-1 1], 2, 2);  U = zeros(2);  e = @(l) sum(l);
%!   lastwarn('');
%!   [l, sweeps, ~, pending, energies] = run_label_sweeps(U, [], W, [1; 1], Inf, [], [], e);
%!   [~, id] = lastwarn();
%!   assert(id, 'label_sweeps:cycle');
%!   assert(l, [2; 2]);
%!   assert(sweeps, 3);
%!   assert(energies, [4; 2; 4]);
%!   [el, esweeps] = label_sweeps(U, [], W, [1; 1], 10, [], []);
%!   [l, sweeps, ~, ~, energies] = run_label_sweeps(U, [], W, [1; 1], 10, [], [], e);
%!   assert(isequal(l, el) && sweeps == esweeps && numel(energies) == 10);
%! unwind_protect_cleanup
%!   rmpath(dir);
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(dir, 's');
%! end_unwind_protect
