% Tests of multiscale_run, the native run of the whole method: bit for bit the same labels,
% energies and records as the interpreted driver (interpreted_multiscale_labeling, given
% the orders the native run drew under 'random'), ICM alone as label_sweeps makes it, the
% 'random' orders as their documentation defines them, and the argument errors. Run with
% test('test_multiscale_run').

%!function [U, W, V] = problem(rows, cols, L, seed, connectivity, whole)
%!  rand('state', seed);
%!  if whole
%!    U = floor(10 * rand(rows * cols, L));
%!    W = round(grid_couplings([rows cols], connectivity, 3) * 2);   # whole weights 4 to 6
%!  else
%!    U = (rand(rows * cols, 1) - linspace(0, 1, L)) .^ 2 / 0.2;
%!    W = grid_couplings([rows cols], connectivity, 1);
%!  end
%!  [a, b] = ndgrid(1:L, 1:L);
%!  V = min(abs(a - b), 2) + 2 * eye(L);                            # a diagonal not zero
%!endfunction

%!function assert_as_interpreted(U, W, options)
%!  [l, info] = multiscale_labeling(U, W, options);
%!  if ! isfield(options, 'order') || strcmp(options.order, 'random')
%!    options.drawnOrders = native_orders(U, W, options);
%!  end
%!  [l0, info0] = interpreted_multiscale_labeling(U, W, options);
%!  assert(l, l0);
%!  for f = {'energyStart', 'energy', 'cycles', 'trace', 'visits'}
%!    assert(info.(f{1}), info0.(f{1}));
%!  end
%!  assert(isequaln(rmfield(info.levels, 'time'), rmfield(info0.levels, 'time')));
%!  assert(fieldnames(info), fieldnames(info0));
%!  assert(fieldnames(info.time), fieldnames(info0.time));
%!  assert(fieldnames(info.levels(1).time), fieldnames(info0.levels(1).time));
%!endfunction

%!test  # bit for bit the interpreted driver: pair costs, maxD, orders, trace, schedules
%! [U, W, V] = problem(20, 24, 4, 1, 4, true);
%! rand('state', 9);
%! given = randperm(size(U, 1));
%! runs = {struct(), struct('V', V), struct('maxD', 2), struct('maxD', 2, 'V', V, 'trace', true), ...
%!         struct('order', 'natural', 'trace', true), struct('order', 'natural', 'V', V, 'maxD', 2), ...
%!         struct('order', given, 'V', V), struct('order', given, 'maxD', 3, 'trace', true), ...
%!         struct('seed', 7, 'minNodes', 10, 'downSweeps', 2, 'upSweeps', 1, 'lastSweeps', 3, 'trace', true), ...
%!         struct('firstSweeps', 0, 'downSweeps', Inf, 'cycles', 6, 'sweeps', 2, 'beta', 0.45), ...
%!         struct('maxLevels', 2, 'minGain', 0.001, 'V', V, 'trace', true), ...
%!         struct('maxLevels', 1, 'firstSweeps', 2, 'lastSweeps', 1, 'trace', true)};
%! for r = 1:numel(runs)
%!   assert_as_interpreted(U, W, runs{r});
%! end

%!test  # the same with fractional costs and weights, and on an 8-connected grid
%! [U, W, V] = problem(30, 30, 4, 4, 4, false);
%! runs = {struct(), struct('V', V), struct('maxD', 2, 'trace', true), ...
%!         struct('maxD', 2, 'V', V, 'order', 'natural'), struct('init', ones(900, 1), 'seed', 3)};
%! for r = 1:numel(runs)
%!   assert_as_interpreted(U, W, runs{r});
%! end
%! [U, W, V] = problem(18, 18, 3, 2, 8, true);
%! assert_as_interpreted(U, W, struct('V', V, 'trace', true));
%! assert_as_interpreted(U, W, struct('maxD', 2, 'order', 'natural'));

%!test  # resume and closeLabels: the first cycle coarsens by init's labels, as the interpreted driver
%! [U, W, V] = problem(30, 26, 4, 4, 4, false);
%! l1 = multiscale_labeling(U, W, 'cycles', 1, 'V', V);          # four labels in regions
%! runs = {struct('init', l1, 'resume', true), struct('init', l1, 'resume', true, 'V', V), ...
%!         struct('init', l1, 'resume', true, 'maxD', 2, 'order', 'natural'), ...
%!         struct('resume', true, 'minNodes', 10, 'downSweeps', 1), ...
%!         struct('closeLabels', 1, 'init', l1, 'resume', true, 'minNodes', 10), ...
%!         struct('closeLabels', 2, 'V', V), struct('closeLabels', 1, 'V', V, 'init', l1, 'resume', true), ...
%!         struct('closeLabels', 2, 'V', V, 'maxD', 2)};
%! for r = 1:numel(runs)
%!   assert_as_interpreted(U, W, runs{r});
%! end

%!test  # resume goes on as the run that made init: its first cycle is the longer run's second
%! [U, W, V] = problem(30, 26, 4, 4, 4, false);
%! for o = {struct('order', 'natural', 'minNodes', 10), struct('order', 'natural', 'V', V)}
%!   options = o{1};
%!   [~, whole] = multiscale_labeling(U, W, options, 'cycles', 2);
%!   l1 = multiscale_labeling(U, W, options, 'cycles', 1);
%!   [~, rest] = multiscale_labeling(U, W, options, 'cycles', 1, 'init', l1, 'resume', true);
%!   second = whole.levels([whole.levels.cycle] == 2);
%!   assert(numel(second) > 1);
%!   for f = {'level', 'nodes', 'coarseNodes', 'energyIn', 'energyCarried', 'energyBefore', 'energyAfter'}
%!     assert([rest.levels.(f{1})], [second.(f{1})]);
%!   end
%!   assert(rest.energy, whole.energy);
%!   % Without resume the first cycle coarsens W alone: another pyramid.
%!   [~, again] = multiscale_labeling(U, W, options, 'cycles', 1, 'init', l1);
%!   assert(! isequal([again.levels.nodes], [second.nodes]));
%! end

%!test  # verbose: the interpreted driver's lines, each printed as its level ends
%! [U, W] = problem(12, 12, 3, 1, 4, true);
%! for o = {struct('minNodes', 4, 'verbose', true, 'order', 'natural'), ...
%!          struct('minNodes', 4, 'verbose', true, 'maxD', 2, 'cycles', 2)}
%!   options = o{1};
%!   native = evalc('multiscale_labeling(U, W, options);');
%!   if ! isfield(options, 'order')
%!     options.drawnOrders = native_orders(U, W, options);
%!   end
%!   assert(native, evalc('interpreted_multiscale_labeling(U, W, options);'));
%! end

%!test  # small problems: no node, one node, a coarsening that keeps every node
%! assert_as_interpreted([1; 2], sparse(2, 2), struct('minNodes', 0));
%! assert_as_interpreted([3 1], sparse(1, 1), struct('minNodes', 0, 'trace', true));
%! [l, info] = multiscale_labeling(zeros(0, 3), sparse(0, 0));
%! assert(size(l), [0 1]);
%! assert([info.energyStart info.energy info.cycles], [0 0 0]);
%! assert(size(info.trace), [0 3]);
%! assert(size(info.visits), [0 4]);
%! [~, info] = multiscale_labeling([1; 2], sparse(2, 2), 'minNodes', 0);
%! % The coarsening of the one level is tried (one sweep first) and dropped.
%! assert([numel(info.levels) info.levels.preSweeps info.levels.coarseNodes], [1 1 0]);

%!test  # ICM alone: the labels, sweeps and visits of one label_sweeps call; its energies
%! [U, W, V] = problem(12, 12, 3, 5, 4, false);
%! l0 = ones(144, 1);
%! settings = [1 0.3 1 1 0 0 1 50 50 0 0 0 1 0 1 0 1];
%! for pair = {[], V}
%!   costs = U;
%!   if ! isempty(pair{1})
%!     costs = U.';
%!   end
%!   [l, sweeps, visits] = label_sweeps(costs, pair{1}, W, l0, 50, [], []);
%!   [l1, summary, levels, trace] = multiscale_run(U, pair{1}, W, l0, [], settings);
%!   assert(l1, l);
%!   assert(levels(1, [11 13]), [sweeps visits]);
%!   assert(size(trace), [sweeps + 1, 3]);
%!   assert(trace(:, 2), (0:sweeps)');
%!   assert(trace(end, 3), label_energy(costs, pair{1}, W, l));
%!   assert(summary(1:2), trace([1 end], 3)');
%! end
%! s = settings;
%! s(9) = 2;                                    # at most 2 sweeps
%! [l2, ~, levels] = multiscale_run(U, [], W, l0, [], s);
%! assert(l2, label_sweeps(U, [], W, l0, 2, [], []));
%! assert(levels(1, 11), 2);

%!function x = limbs_to_uint64(c)
%!  x = uint64(0);
%!  for k = 4:-1:1
%!    x = bitor(bitshift(x, 16), uint64(c(k)));
%!  endfor
%!endfunction

%!function c = uint64_to_limbs(x)
%!  c = zeros(1, 4);
%!  for k = 1:4
%!    c(k) = double(bitand(bitshift(x, -16 * (k - 1)), uint64(65535)));
%!  endfor
%!endfunction

%!function x = add64(a, b)   # a + b mod 2^64, in 16-bit limbs
%!  c = uint64_to_limbs(a) + uint64_to_limbs(b);
%!  for k = 1:3
%!    c(k + 1) += floor(c(k) / 65536);
%!    c(k) = mod(c(k), 65536);
%!  endfor
%!  x = limbs_to_uint64(mod(c, 65536));
%!endfunction

%!function x = mul64(a, b)   # a * b mod 2^64, in 16-bit limbs
%!  p = uint64_to_limbs(a);
%!  q = uint64_to_limbs(b);
%!  c = zeros(1, 4);
%!  for i = 1:4
%!    for j = 1:5 - i
%!      c(i + j - 1) += p(i) * q(j);
%!    endfor
%!  endfor
%!  for k = 1:3
%!    c(k + 1) += floor(c(k) / 65536);
%!    c(k) = mod(c(k), 65536);
%!  endfor
%!  x = limbs_to_uint64(mod(c, 65536));
%!endfunction

%!function x = rotl64(x, k)
%!  x = bitor(bitshift(x, k), bitshift(x, k - 64));
%!endfunction

%!function x = hex64(h)
%!  x = bitor(bitshift(uint64(hex2dec(h(1:8))), 32), uint64(hex2dec(h(9:16))));
%!endfunction

%!function orders = documented_orders(seed, sizes)
%!  % The permutations of the documentation of the option seed (doc/options.md), written
%!  % from it: splitmix64 fills the state, xoshiro256** draws, an unbiased draw below n,
%!  % Fisher-Yates from the last entry down.
%!  x = uint64(seed);
%!  s = zeros(1, 4, 'uint64');
%!  for i = 1:4
%!    x = add64(x, hex64('9E3779B97F4A7C15'));
%!    z = x;
%!    z = mul64(bitxor(z, bitshift(z, -30)), hex64('BF58476D1CE4E5B9'));
%!    z = mul64(bitxor(z, bitshift(z, -27)), hex64('94D049BB133111EB'));
%!    s(i) = bitxor(z, bitshift(z, -31));
%!  endfor
%!  orders = [];
%!  for n = sizes
%!    order = 1:n;
%!    for i = n:-1:2
%!      refused = mod(intmax('uint64') - uint64(i) + 1, uint64(i));   # (2^64 - i) mod i
%!      while true
%!        r = mul64(rotl64(mul64(s(2), uint64(5)), 7), uint64(9));
%!        t = bitshift(s(2), 17);
%!        s(3) = bitxor(s(3), s(1));
%!        s(4) = bitxor(s(4), s(2));
%!        s(2) = bitxor(s(2), s(3));
%!        s(1) = bitxor(s(1), s(4));
%!        s(3) = bitxor(s(3), t);
%!        s(4) = rotl64(s(4), 45);
%!        if r >= refused
%!          break;
%!        endif
%!      endwhile
%!      j = double(mod(r, uint64(i))) + 1;
%!      order([i j]) = order([j i]);
%!    endfor
%!    orders = [orders; order(:)];
%!  endfor
%!endfunction

%!test  # 'random': the orders of the documented generator, one per coarsening tried
%! [U, W] = problem(9, 9, 2, 3, 4, true);
%! settings = [0 0.3 1 0 0 10 30 50 50 1 50 50 2 0 0 0 1];   # downSweeps 1: every level tried sweeps
%! for seed = [0 1 2^53]
%!   settings(5) = seed;
%!   [~, ~, levels, ~, ~, orders] = multiscale_run(U, [], W, [], [], settings);
%!   tried = levels(levels(:, 7) > 0, 3)';   # the levels swept before a coarsening
%!   assert(orders, documented_orders(seed, tried));
%! end

%!test  # the argument errors, and the arguments left as they were
%! [U, W, V] = problem(4, 4, 2, 1, 4, true);
%! good = [0 0.3 1 0 0 1 30 50 50 0 50 50 4 0 0 0];
%! with = @(k, x) [good(1:k - 1), x, good(k + 1:end)];
%! bad = {{U, [], W, [], []}, 'nargin';
%!        {single(U), [], W, [], [], good}, 'U';
%!        {[U(1:15, :); NaN 0], [], W, [], [], good}, 'U';
%!        {[U(1:15, :); Inf Inf], [], W, [], [], good}, 'U';
%!        {U, [1 2; 3 4], W, [], [], good}, 'V';
%!        {U, ones(3), W, [], [], good}, 'V';
%!        {U, [], full(W), [], [], good}, 'W';
%!        {U, [], W(1:15, 1:15), [], [], good}, 'W';
%!        {U, [], W - 10 * speye(16), [], [], good}, 'W';
%!        {U, [], triu(W), [], [], good}, 'W';
%!        {U, [], W, ones(15, 1), [], good}, 'init';
%!        {U, [], W, 3 * ones(16, 1), [], good}, 'init';
%!        {U, [], W, 1.5 * ones(16, 1), [], good}, 'init';
%!        {U, [], W, [], 1:15, good}, 'order';
%!        {U, [], W, [], ones(1, 16), with(4, 2)}, 'order';
%!        {U, [], W, [], [], with(4, 2)}, 'order';
%!        {U, [], W, [], [], good(1:14)}, 'settings';
%!        {U, [], W, [], [], with(2, 1)}, 'settings';
%!        {U, [], W, [], [], with(3, 0)}, 'settings';
%!        {U, [], W, [], [], with(5, -1)}, 'settings';
%!        {U, [], W, [], [], with(5, 2^64)}, 'settings';
%!        {U, [], W, [], [], with(13, 0)}, 'settings';
%!        {U, [], W, [], [], with(14, Inf)}, 'settings';
%!        {U, [], W, [], [], with(15, 2)}, 'settings';
%!        {U, [], W, [], [], with(16, 0.5)}, 'settings';
%!        {U, [], W, [], [], [good 2]}, 'settings';
%!        {U, [], W, [], [], [good 0 -1]}, 'settings';
%!        {U, [], W, [], [], [good 0 NaN]}, 'settings';
%!        {U, [], W, [], [], [good 0 0 0]}, 'settings';
%!        {U, [], W, [], [], [good 0 0 1.5]}, 'settings';
%!        {U, [], W, [], [], [good 0 0 1 0]}, 'settings';
%!        {U, [], W, [], [], with(1, 1)}, 'init'};
%! for k = 1:rows(bad)
%!   args = bad{k, 1};
%!   kept = args;
%!   try
%!     [l, s] = multiscale_run(args{:});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, ['multiscale_run:' bad{k, 2}], sprintf('case %d: %s', k, err.message));
%!   end
%!   assert(isequaln(args, kept));
%! end
%! try
%!   [a, b, c, d, e, f, g] = multiscale_run(U, [], W, [], [], good);
%!   error('test:noError', 'no error');
%! catch err
%!   assert(err.identifier, 'multiscale_run:nargout');
%! end
%! multiscale_run(U, [], W, [], [], good);   # no output asked for: nothing is done
%! assert(! exist('ans', 'var'));

%!test  # a progress function: its answer stops the run; its failure or error ends the call
%! rand('state', 4);
%! U = floor(10 * rand(100, 3));
%! W = grid_couplings([10 10], 4, 2);
%! settings = [0, 0.3, 1, 1, 0, 8, 30, 50, 50, 0, 50, 50, 4, 0, 0, 0];
%! [l, summary, levels] = multiscale_run(U, [], W, [], [], settings, []);
%! assert(summary(4), 0);
%! [l1, summary1] = multiscale_run(U, [], W, [], [], settings, @(row) deal(row(2) == 1, []));
%! assert(summary1(4), 1);
%! assert(summary1(3), 1);                          # the first cycle's finest level stops it
%! try
%!   error('mine:handedBack', 'handed back');
%! catch failure
%! end
%! cases = {  # the function, the identifier, a piece of the message
%!   @(row) deal(false, failure),             'mine:handedBack',        'handed back'
%!   @(row) error('mine:raised', 'raised'),   'multiscale_run:progress', 'raised an error: raised'
%!   @(row) deal(3, []),                      'multiscale_run:progress', 'true or false'
%! };
%! for k = 1:rows(cases)
%!   try
%!     l = multiscale_run(U, [], W, [], [], settings, cases{k, 1});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2}, err.message);
%!     assert(! isempty(strfind(err.message, cases{k, 3})), err.message);
%!   end
%! end
