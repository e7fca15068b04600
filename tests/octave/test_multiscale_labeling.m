% Tests of the multiscale driver in Octave. Run with test('test_multiscale_labeling').
% Costs and weights are small whole numbers wherever the test compares energies, so that
% every energy at the finest level is exact and the comparisons need no tolerance.

%!function [U, W] = grid_problem(rows, cols, L, lambda, seed)
%!  % A grid with whole-number unary costs 0 to 9 from a fixed seed.
%!  rand('state', seed);
%!  U = floor(10 * rand(rows * cols, L));
%!  W = grid_couplings([rows cols], 4, lambda);
%!endfunction

%!function check_run(U, W, l, info, V)
%!  % The labels are valid; every level's sweeps lowered or kept its energy; the level
%!  % kept the better of its labels and the carried ones; the result is no worse than the
%!  % start, and the reported energy is the result's.
%!  [N, L] = size(U);
%!  assert(size(l), [N 1]);
%!  assert(all(l == round(l) & l >= 1 & l <= L));
%!  for k = 1:numel(info.levels)
%!    lev = info.levels(k);
%!    tol = 1e-12 * max(1, abs(lev.energyBefore));  % coarse levels of maxD > 1 round
%!    assert(lev.energyAfter <= lev.energyBefore + tol);
%!    assert(lev.energyBefore <= lev.energyIn + tol);
%!    if ! isnan(lev.energyCarried)
%!      assert(lev.energyBefore <= lev.energyCarried);
%!    end
%!  end
%!  assert(info.energy <= info.energyStart);
%!  if nargin < 5
%!    assert(info.energy, labeling_energy(U, W, l));
%!  else
%!    assert(info.energy, labeling_energy(U, W, l, V));
%!  end
%!endfunction

%!function [e, l] = two_label_optimum(U, W)
%!  % The exact minimum of a two-label Potts energy (U >= 0, W >= 0) by a minimum s-t
%!  % cut: label 1 is the source side. Edmonds-Karp on dense capacities (small N only).
%!  N = size(U, 1); s = N + 1; t = N + 2;
%!  C = zeros(N + 2);
%!  C(1:N, 1:N) = full(W);
%!  C(s, 1:N) = U(:, 2)';        % cut when the node takes label 2
%!  C(1:N, t) = U(:, 1);         % cut when the node takes label 1
%!  flow = 0;
%!  while true
%!    prev = zeros(1, N + 2); prev(s) = s; queue = s; head = 1;
%!    while head <= numel(queue) && prev(t) == 0
%!      u = queue(head); head += 1;
%!      v = find(C(u, :) > 0 & prev == 0);
%!      prev(v) = u; queue = [queue v];
%!    end
%!    if prev(t) == 0
%!      break;
%!    end
%!    f = Inf; v = t;
%!    while v != s
%!      f = min(f, C(prev(v), v)); v = prev(v);
%!    end
%!    v = t;
%!    while v != s
%!      C(prev(v), v) -= f; C(v, prev(v)) += f; v = prev(v);
%!    end
%!    flow += f;
%!  end
%!  l = 2 - (prev(1:N) != 0)';
%!  e = labeling_energy(U, W, l);
%!  assert(e, flow);              % the cut is the energy of its labelling
%!endfunction

%!test  # valid labels, energies that never rise, on a table of problems and options
%! [U, W] = grid_problem(9, 11, 3, 4, 1);
%! [U2, W2] = grid_problem(10, 10, 2, 3, 2);
%! V = [0 2 4; 2 0 2; 4 2 0];
%! cases = {
%!   U,  W,  struct()
%!   U,  W,  struct('minNodes', 4, 'beta', 0.5)
%!   U,  W,  struct('minNodes', 4, 'maxD', 3)
%!   U,  W,  struct('minNodes', 4, 'order', 'natural', 'cycles', 6)
%!   U,  W,  struct('minNodes', 4, 'sweeps', 1)
%!   U,  W,  struct('minNodes', 4, 'init', ones(99, 1))
%!   U2, W2, struct('minNodes', 2, 'order', 100:-1:1)
%!   U2, W2, struct('minNodes', 2, 'maxLevels', 2)
%! };
%! for k = 1:rows(cases)
%!   [l, info] = multiscale_labeling(cases{k, :});
%!   check_run(cases{k, 1}, cases{k, 2}, l, info);
%!   assert(numel(info.levels) > 1);
%! end
%! [l, info] = multiscale_labeling(U, W, struct('minNodes', 4, 'V', V));
%! check_run(U, W, l, info, V);
%! [l, info] = multiscale_labeling(U, W, struct('minNodes', 4, 'V', V, 'maxD', 2));
%! check_run(U, W, l, info, V);

%!test  # the result is no worse than a given start, even a start at the optimum
%! rand('state', 3);
%! U = floor(10 * rand(144, 2));
%! W = grid_couplings([12 12], 4, 3);
%! [e, best] = two_label_optimum(U, W);
%! [l, info] = multiscale_labeling(U, W, struct('init', best, 'minNodes', 4));
%! assert(info.energyStart, e);
%! assert(info.energy, e);
%! assert(labeling_energy(U, W, l), e);

%!test  # strongly coupled noisy images: near the exact minimum, below ICM
%! % The driver has no optimality guarantee. Over the seeds 0 to 5, on the first image
%! % (minimum 802) it reaches the minimum once (seed 5) and stops 3 to 5 above it
%! % otherwise; on the second (minimum 710) it stops from 2 to 8 above it: the test
%! % tolerates 2% for each seed and 0.5% for the best.
%! n = 24;
%! [x, y] = meshgrid(1:n);
%! clean = 1 + ((x - 12.5) .^ 2 + (y - 12.5) .^ 2 < 64);
%! W = grid_couplings([n n], 4, 3);
%! for seed = 1:2
%!   randn('state', seed);
%!   noisy = (clean - 1) + 0.5 * randn(n);
%!   U = round(4 * (noisy(:) - [0 1]) .^ 2);      % whole numbers, two labels
%!   [e, best] = two_label_optimum(U, W);
%!   [~, l0] = min(U, [], 2);
%!   icm = labeling_energy(U, W, icm_sweeps(U, W, l0));
%!   energies = zeros(1, 6);
%!   for s = 0:5
%!     [l, info] = multiscale_labeling(U, W, struct('minNodes', 4, 'seed', s));
%!     assert(info.energy < icm);
%!     assert(info.energy <= 1.02 * e);
%!     energies(s + 1) = info.energy;
%!   end
%!   assert(min(energies) <= 1.005 * e);
%!   if seed == 1
%!     assert(min(energies), e);
%!   end
%! end

%!test  # maxLevels 1 is ICM alone; sweeps 0 with it changes nothing
%! [U, W] = grid_problem(8, 8, 3, 4, 4);
%! l0 = 1 + mod((1:64)', 3);
%! [l, info] = multiscale_labeling(U, W, struct('maxLevels', 1, 'init', l0));
%! [li, sweeps] = icm_sweeps(U, W, l0, 50);
%! assert(l, li);
%! assert(all([info.levels.level] == 1));
%! assert(info.levels(1).sweeps, sweeps);
%! assert(info.levels(1).coarseNodes, 0);
%! l = multiscale_labeling(U, W, struct('maxLevels', 1, 'sweeps', 0, 'init', l0));
%! assert(l, l0);

%!test  # V = 1 - eye(L) is the Potts cost: the same labels by the other sweep routine
%! [U, W] = grid_problem(10, 9, 4, 3, 5);
%! opts = struct('minNodes', 4, 'seed', 3);
%! [l, info] = multiscale_labeling(U, W, opts);
%! opts.V = 1 - eye(4);
%! [lv, infov] = multiscale_labeling(U, W, opts);
%! assert(lv, l);
%! assert(infov.energy, info.energy);
%! assert(info.time.matrix_label_sweep, 0);
%! assert(infov.time.uniform_label_sweep, 0);
%! assert(infov.time.matrix_label_sweep > 0);

%!test  # the structure of info, level by level
%! [U, W] = grid_problem(12, 12, 3, 4, 6);
%! [l, info] = multiscale_labeling(U, W, struct('minNodes', 10, 'maxD', 2, 'cycles', 2));
%! assert(info.cycles <= 2);
%! for c = 1:info.cycles
%!   levs = info.levels([info.levels.cycle] == c);
%!   assert([levs.level], 1:numel(levs));
%!   assert(levs(1).nodes, 144);
%!   assert([levs(2:end).nodes], [levs(1:end-1).coarseNodes]);
%!   assert(all([levs(1:end-1).nodes] > 10));
%!   assert(levs(end).coarseNodes, 0);
%!   coarsened = levs(1:end-1);
%!   assert(all([coarsened.interpolationEntries] <= 2 * [coarsened.nodes]));
%!   assert(all([coarsened.interpolationEntries] >= [coarsened.nodes]));
%!   assert(isnan(levs(end).energyCarried));
%! end
%! [~, info1] = multiscale_labeling(U, W, struct('minNodes', 10));
%! coarsened = info1.levels([info1.levels.coarseNodes] > 0);
%! assert([coarsened.interpolationEntries], [coarsened.nodes]);   % hard aggregation
%! t = info.time;
%! assert(t.total >= t.uniform_label_sweep + t.ThinColumns);
%! assert(t.other >= 0);
%! [~, info] = multiscale_labeling(U, W, struct('minNodes', 4, 'sweeps', 1));
%! assert(all([info.levels.sweeps] == 1 & [info.levels.preSweeps] <= 1));
%! [~, info] = multiscale_labeling(U, W, struct('minNodes', 4, 'maxLevels', 3));
%! assert(max([info.levels.level]), 3);

%!test  # trace: the finest level's energies, never rising within a cycle
%! [U, W] = grid_problem(12, 12, 3, 4, 7);
%! [l, info] = multiscale_labeling(U, W, struct('trace', true, 'minNodes', 8));
%! assert(columns(info.trace), 3);
%! finest = info.levels([info.levels.level] == 1);
%! assert(all([finest.coarseNodes] > 0));
%! assert(rows(info.trace), sum([finest.preSweeps] + [finest.sweeps] + 2));
%! assert(ismember(diff(info.trace(:, 2)), [0 1]));
%! assert(info.trace(end, 2), sum([finest.preSweeps] + [finest.sweeps]));
%! for c = 1:info.cycles
%!   e = info.trace(info.trace(:, 1) == c, 3);
%!   assert(e(1), finest(c).energyIn);
%!   assert(e(end), finest(c).energyAfter);
%!   assert(all(diff(e) <= 0));
%! end
%! assert(info.trace(end, 3), info.energy);
%! [~, info] = multiscale_labeling(U, W);
%! assert(size(info.trace), [0 3]);

%!test  # orders: a seed repeats a run and leaves the caller's generator as it was
%! [U, W] = grid_problem(16, 16, 3, 4, 8);
%! rand('state', 11); saved = rand('state');
%! a = multiscale_labeling(U, W, struct('seed', 5, 'minNodes', 4));
%! assert(rand('state'), saved);
%! b = multiscale_labeling(U, W, struct('seed', 5, 'minNodes', 4));
%! assert(a, b);
%! [~, i1] = multiscale_labeling(U, W, struct('order', 'natural', 'cycles', 1));
%! [~, i2] = multiscale_labeling(U, W, struct('order', 1:256, 'cycles', 1));
%! assert([i2.levels.coarseNodes], [i1.levels.coarseNodes]);
%! [~, i3] = multiscale_labeling(U, W, struct('order', 256:-1:1, 'cycles', 1));
%! [~, i4] = multiscale_labeling(U, W, struct('seed', 1, 'cycles', 1));
%! [~, i5] = multiscale_labeling(U, W, struct('seed', 2, 'cycles', 1));
%! counts = {[i1.levels.coarseNodes], [i3.levels.coarseNodes], [i4.levels.coarseNodes], ...
%!           [i5.levels.coarseNodes]};
%! assert(numel(unique(cellfun(@(c) sprintf('%d ', c), counts, 'UniformOutput', false))) > 1);

%!test  # beta on a uniform grid: in the natural order below 1/3 a checkerboard (half the
%! # nodes, as a border node has three neighbours); in a random order a lower threshold
%! # takes fewer coarse nodes
%! W = grid_couplings([20 20], 4, 1);
%! U = zeros(400, 2);
%! opts = struct('order', 'natural', 'cycles', 1, 'maxLevels', 2);
%! for beta = [0.2 0.3]
%!   opts.beta = beta;
%!   [~, info] = multiscale_labeling(U, W, opts);
%!   assert(info.levels(1).coarseNodes, 200);
%! end
%! opts.order = 'random';
%! betas = [0.2 0.3 0.5 0.8];
%! counts = zeros(size(betas));
%! for k = 1:numel(betas)
%!   opts.beta = betas(k);
%!   [~, info] = multiscale_labeling(U, W, opts);
%!   counts(k) = info.levels(1).coarseNodes;
%! end
%! assert(all(diff(counts) > 0));

%!test  # verbose prints a line per level; quiet prints nothing
%! [U, W] = grid_problem(8, 8, 2, 3, 9);
%! out = evalc('multiscale_labeling(U, W, struct(''minNodes'', 4, ''verbose'', true));');
%! [~, info] = multiscale_labeling(U, W, struct('minNodes', 4));
%! assert(numel(strfind(out, sprintf('\n'))), numel(info.levels));
%! assert(evalc('multiscale_labeling(U, W, struct(''minNodes'', 4));'), '');

%!test  # no nodes, and a graph without couplings
%! [l, info] = multiscale_labeling(zeros(0, 3), sparse(0, 0));
%! assert(size(l), [0 1]);
%! assert(info.cycles, 0);
%! U = [3 1 2; 0 5 0; 4 4 4];
%! [l, info] = multiscale_labeling(U, sparse(3, 3));
%! assert(l, [2; 1; 1]);
%! check_run(U, sparse(3, 3), l, info);
%! # every node is a coarse node, so nothing is coarsened: the first sweeps are reported
%! [l, info] = multiscale_labeling(U, sparse(3, 3), struct('minNodes', 0, 'trace', true));
%! assert(l, [2; 1; 1]);
%! assert([info.levels.coarseNodes], 0);
%! assert([info.levels.preSweeps], 1);
%! assert(info.trace(end, 2), sum([info.levels.preSweeps] + [info.levels.sweeps]));

%!test  # an infinite cost forbids a label
%! [U, W] = grid_problem(10, 10, 3, 4, 10);
%! U(1:2:end, 1) = Inf;
%! [l, info] = multiscale_labeling(U, W, struct('minNodes', 4));
%! assert(all(l(1:2:end) != 1));
%! assert(isfinite(info.energy));
%! check_run(U, W, l, info);

%!test  # argument errors
%! U = zeros(4, 2); W = grid_couplings([2 2], 4, 1);
%! bad_W = W; bad_W(1, 2) = 2;
%! neg_W = -W;
%! cases = {
%!   {U},                                         'multiscale_labeling:nargin'
%!   {sparse(U), W},                              'multiscale_labeling:U'
%!   {num2cell(U), W},                            'multiscale_labeling:U'
%!   {zeros(2), W},                               'multiscale_labeling:U'
%!   {zeros(2, 2, 3), W},                         'multiscale_labeling:U'
%!   {U + 1i, W},                                 'multiscale_labeling:U'
%!   {[NaN 0; U(2:4, :)], W},                     'multiscale_labeling:U'
%!   {[-Inf 0; U(2:4, :)], W},                    'multiscale_labeling:U'
%!   {zeros(4, 0), W},                            'multiscale_labeling:U'
%!   {U.', W},                                    'multiscale_labeling:U'
%!   {[0 0; Inf Inf; 0 0; 0 0], W},               'multiscale_labeling:U'
%!   {U, full(W)},                                'multiscale_labeling:W'
%!   {U, W(1:3, 1:3)},                            'multiscale_labeling:W'
%!   {U, bad_W},                                  'multiscale_labeling:W'
%!   {U, neg_W},                                  'multiscale_labeling:W'
%!   {U, W * Inf},                                'multiscale_labeling:W'
%!   {U, W, 3},                                   'multiscale_labeling:options'
%!   {U, W, struct('a', {1, 2})},                 'multiscale_labeling:options'
%!   {U, W, struct('Beta', 0.3)},                 'multiscale_labeling:unknownOption'
%!   {U, W, struct('closeLabels', -1)},           'multiscale_labeling:closeLabels'
%!   {U, W, struct('closeLabels', Inf)},          'multiscale_labeling:closeLabels'
%!   {U, W, struct('resume', 2)},                 'multiscale_labeling:resume'
%!   {U, W, struct('beta', 0)},                   'multiscale_labeling:beta'
%!   {U, W, struct('beta', 1)},                   'multiscale_labeling:beta'
%!   {U, W, struct('beta', NaN)},                 'multiscale_labeling:beta'
%!   {U, W, struct('beta', [0.2 0.3])},           'multiscale_labeling:beta'
%!   {U, W, struct('maxD', 0)},                   'multiscale_labeling:maxD'
%!   {U, W, struct('maxD', 1.5)},                 'multiscale_labeling:maxD'
%!   {U, W, struct('maxD', Inf)},                 'multiscale_labeling:maxD'
%!   {U, W, struct('order', 'reverse')},          'multiscale_labeling:order'
%!   {U, W, struct('order', [1 1 2 3])},          'multiscale_labeling:order'
%!   {U, W, struct('order', 1:3)},                'multiscale_labeling:order'
%!   {U, W, struct('seed', -1)},                  'multiscale_labeling:seed'
%!   {U, W, struct('seed', 2^64)},                'multiscale_labeling:seed'
%!   {U, W, struct('minNodes', -1)},              'multiscale_labeling:minNodes'
%!   {U, W, struct('maxLevels', 0)},              'multiscale_labeling:maxLevels'
%!   {U, W, struct('sweeps', 2.5)},               'multiscale_labeling:sweeps'
%!   {U, W, struct('cycles', 0)},                 'multiscale_labeling:cycles'
%!   {U, W, struct('V', eye(3))},                 'multiscale_labeling:V'
%!   {U, W, struct('V', [0 1; 2 0])},             'multiscale_labeling:V'
%!   {U, W, struct('V', [0 NaN; NaN 0])},         'multiscale_labeling:V'
%!   {U, W, struct('init', [1 2 3 1])},           'multiscale_labeling:init'
%!   {U, W, struct('init', [1 2 1.5 1])},         'multiscale_labeling:init'
%!   {U, W, struct('init', [1 2 1])},             'multiscale_labeling:init'
%!   {U, W, struct('init', sparse([1 2 1 1]))},   'multiscale_labeling:init'
%!   {U, W, struct('order', ['random'; 'random'])}, 'multiscale_labeling:order'
%!   {U, W, struct('order', sparse(1:4))},        'multiscale_labeling:order'
%!   {U, W, 'beta'},                              'multiscale_labeling:options'
%!   {U, W, 'beta', 0.2, 'cycles'},               'multiscale_labeling:options'
%!   {U, W, struct(), 3, 1},                      'multiscale_labeling:options'
%!   {U, W, 'Beta', 0.2},                         'multiscale_labeling:unknownOption'
%!   {U, W, 'beta', 2},                           'multiscale_labeling:beta'
%!   {U, W, struct('beta', 0.2), 'sweeps', -1},   'multiscale_labeling:sweeps'
%!   {U, W, struct('verbose', 2)},                'multiscale_labeling:verbose'
%!   {U, W, struct('trace', 'yes')},              'multiscale_labeling:trace'
%!   {U, W, struct('progress', 1)},               'multiscale_labeling:progress'
%!   {U, W, 'progress', 'stop'},                  'multiscale_labeling:progress'
%!   {U, W, struct('threads', 0)},                'multiscale_labeling:threads'
%!   {U, W, 'threads', 1.5},                      'multiscale_labeling:threads'
%!   {U, W, 'threads', Inf},                      'multiscale_labeling:threads'
%! };
%! for k = 1:rows(cases)
%!   try
%!     multiscale_labeling(cases{k, 1}{:});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2}, sprintf('case %d', k));
%!   end
%! end
%! l = multiscale_labeling(U, W, struct('maxD', 2, 'sweeps', Inf, 'cycles', Inf, ...
%!                                      'minNodes', 0, 'maxLevels', Inf));
%! assert(size(l), [4 1]);

%!test  # threads: the same labels, energies and records for 1, 2 and 7
%! [U, W] = grid_problem(40, 40, 4, 3, 12);
%! V = min(abs((1:4)' - (1:4)), 2);
%! for opts = {struct(), struct('V', V, 'order', 'natural')}
%!   [l, info] = multiscale_labeling(U, W, opts{1});
%!   for threads = [2 7]
%!     [lt, infot] = multiscale_labeling(U, W, opts{1}, 'threads', threads);
%!     assert(lt, l);
%!     assert(infot.energy, info.energy);
%!     assert(rmfield(infot.levels, 'time'), rmfield(info.levels, 'time'));
%!   end
%! end

%!test  # name-value pairs: the same run as the struct; pairs override a struct's fields
%! [U, W] = grid_problem(10, 10, 3, 4, 12);
%! opts = struct('minNodes', 4, 'seed', 2, 'cycles', 2, 'order', 'natural');
%! [l, info] = multiscale_labeling(U, W, opts);
%! [l1, info1] = multiscale_labeling(U, W, 'minNodes', 4, 'seed', 2, 'cycles', 2, ...
%!                                   'order', 'natural');
%! assert(l1, l);
%! assert(info1.energy, info.energy);
%! assert([info1.levels.coarseNodes], [info.levels.coarseNodes]);
%! [~, info2] = multiscale_labeling(U, W, setfield(opts, 'maxLevels', 5), 'maxLevels', 1);
%! assert(all([info2.levels.level] == 1));
%! [~, info3] = multiscale_labeling(U, W, 'maxLevels', 5, 'maxLevels', 1);  # the last counts
%! assert(all([info3.levels.level] == 1));

%!test  # argument errors say which test failed and what came
%! U = zeros(4, 2); W = grid_couplings([2 2], 4, 1);
%! cases = {
%!   {num2cell(U), W},                 'got a 4-by-2 cell'
%!   {uint8(zeros(2)), W},             'got a 2-by-2 uint8, whose 2-by-2 = N entries look like the image'
%!   {zeros(2, 2, 3), W},              'make its costs with image_unary_costs(img, levels, sigma)'
%!   {U, tril(W)},                     'W holds one triangle only, so pass W + W.'''
%!   {zeros(4, 2, 3), W},              'got a 4-by-2-by-3 double'
%!   {[0 0; 0 NaN; 0 0; 0 0], W},      'U(2,2) is NaN'
%!   {[0 0; 0 0; -Inf 0; 0 0], W},     'U(3,1) is -Inf'
%!   {U, triu(W)},                     'symmetric; W(2,1) is 0 but W(1,2) is 1'
%!   {U, -W},                          'non-negative; W(2,1) is -1'
%!   {U, W * Inf},                     'finite; W(2,1) is Inf'
%!   {U, full(W)},                     'sparse double matrix; got a 4-by-4 double'
%!   {U, W(1:3, 1:3)},                 'N-by-N, N = size(U,1) = 4; got a 3-by-3 sparse double'
%!   {U, W, 'beta', 1.5},              'got the double 1.5'
%!   {U, W, 'Beta', 0.2},              'did you mean ''beta''?'
%!   {U, W, 'betas', 0.2},             'the options are beta, maxD, order, seed, minNodes'
%!   {U.', W},                         'U must be N-by-L, one row per node; got a 2-by-4 U and a 4-by-4 W'
%!   {[0 0; Inf Inf; 0 0; 0 0], W},    'U(2,:) is +Inf for every label: node 2'
%!   {U, W, 'order', ['random'; 'random']}, 'got a 2-by-6 char'
%!   {U, W, 'init', sparse([1 2 1 1])},  'got a 1-by-4 sparse double'
%!   {U, W, 'init', [1 2 3 1]},        'init(3) is 3'
%!   {U, W, 'V', [0 1; 2 0]},          'V(2,1) is 2 but V(1,2) is 1'
%!   {U, W, 'verbose', 'yes'},         'got the char ''yes'''
%!   {U, W, 'beta', 0.2, 'cycles'},    'the last, the char ''cycles'', has no partner'
%!   {[0 0; 0 NaN; 0 0; 0 0], W, 'beta', 2},  'U(2,2) is NaN'       # U before the options
%!   {U, triu(W), 'cycles', 0},        'symmetric; W(2,1) is 0 but W(1,2) is 1'
%!   {[0 0; Inf Inf; 0 0; 0 0], W, 'threads', 2},  'node 2 has no allowed label'
%! };
%! for k = 1:rows(cases)
%!   try
%!     multiscale_labeling(cases{k, 1}{:});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(! isempty(strfind(err.message, cases{k, 2})), ...
%!            sprintf('case %d: [%s] lacks [%s]', k, err.message, cases{k, 2}));
%!   end
%! end

%!test  # a problem too small to coarsen still gets ICM's result: its first sweeps run
%! U = [0 1 2; 2 0 1; 1 2 0; 0 0 5];
%! W = sparse([1 2 3 1], [2 3 4 4], [10 20 30 40], 4, 4);  W = W + W.';
%! [~, l0] = min(U, [], 2);
%! li = icm_sweeps(U, W, l0);
%! [l, info] = multiscale_labeling(U, W, 'lastSweeps', 0);
%! assert(info.energy, labeling_energy(U, W, li));
%! assert(info.energy, 3);
%! [l, info] = multiscale_labeling(U, W, 'firstSweeps', 0, 'lastSweeps', 1);
%! assert(info.levels(1).sweeps, 1);              # one sweep in all, not one more

%!test  # info.visits: the node visits of every level's sweeps; info.time.label_sweeps
%! [U, W] = grid_problem(14, 14, 4, 3, 12);
%! [l, info] = multiscale_labeling(U, W, struct('minNodes', 10, 'cycles', 3));
%! v = info.visits;
%! assert(size(v), [numel(info.levels), 4]);
%! assert(v(:, 1:2), [[info.levels.cycle]', [info.levels.level]']);
%! nodes = [info.levels.nodes]';
%! assert(all(v(:, 3) <= nodes .* [info.levels.preSweeps]'));
%! assert(all(v(:, 4) <= nodes .* [info.levels.sweeps]'));
%! # The first cycle's first sweeps visit every node in their first sweep.
%! assert(v(1, 3) >= nodes(1));
%! # Later sweeps visit only what moved: far fewer than a node per sweep.
%! assert(sum(v(:, 3:4)(:)) < 0.5 * sum(nodes .* ([info.levels.preSweeps] + [info.levels.sweeps])'));
%! t = info.time;
%! assert(t.label_sweeps > 0);
%! assert(t.label_sweeps, t.uniform_label_sweep);  # the sweeps it makes are Potts sweeps

%!function s = untimed(info)
%!  % INFO without its seconds.
%!  s = rmfield(info, 'time');
%!  s.levels = rmfield(info.levels, 'time');
%!endfunction

%!test  # single, integer and logical costs (and V): the run of double(U), bit for bit
%! [U, W] = grid_problem(12, 12, 3, 2, 14);
%! V = [0 2 5; 2 0 2; 5 2 0];
%! opts = {'minNodes', 8, 'cycles', 3, 'trace', true};
%! classes = {'single', 'int8', 'uint8', 'uint16', 'int32', 'int64', 'logical'};
%! for c = 1:numel(classes)
%!   Uc = cast(U, classes{c});
%!   if strcmp(classes{c}, 'logical')
%!     Uc = U > 4;
%!   end
%!   for pair = {[], V}
%!     Vc = pair{1};
%!     if ! isempty(Vc)
%!       Vc = cast(Vc, classes{c});
%!     end
%!     [l, info] = multiscale_labeling(Uc, W, opts{:}, 'V', Vc);
%!     [l0, info0] = multiscale_labeling(double(Uc), W, opts{:}, 'V', double(Vc));
%!     assert(l, l0, sprintf('%s', classes{c}));
%!     assert(isequaln(untimed(info), untimed(info0)), classes{c});
%!     [li, si, ei] = icm_sweeps(Uc, W, [], Inf, Vc);
%!     [li0, si0, ei0] = icm_sweeps(double(Uc), W, [], Inf, double(Vc));
%!     assert({li, si, ei}, {li0, si0, ei0}, classes{c});
%!   end
%! end

%!function record = keep_records(record)
%!  % Appends each record it is given to the global list, and goes on.
%!  global progress_records
%!  progress_records{end + 1} = record;
%!  record = false;
%!endfunction

%!function stop = stop_after(record, at)
%!  % Appends the record to the global list, and stops at the AT-th.
%!  global progress_records
%!  progress_records{end + 1} = record;
%!  stop = numel(progress_records) == at;
%!endfunction

%!function no_answer(record)
%!  global progress_records
%!  progress_records{end + 1} = record;
%!endfunction

%!test  # progress: each level's record as it ends; true stops the run with the labels so far
%! global progress_records
%! [U, W] = grid_problem(16, 16, 3, 3, 15);
%! opts = {'minNodes', 8, 'cycles', 3, 'order', 'natural'};
%! [l0, info0] = multiscale_labeling(U, W, opts{:});
%! assert(info0.stopped, false);
%! for f = {@keep_records, @no_answer}
%!   progress_records = {};
%!   [l, info] = multiscale_labeling(U, W, opts{:}, 'progress', f{1});
%!   assert(l, l0);
%!   assert(info.stopped, false);
%!   seen = [progress_records{:}];
%!   [~, order] = sortrows([[seen.cycle]' [seen.level]']);   # they come coarsest first
%!   assert(isequaln(rmfield(seen(order), 'time'), rmfield(info0.levels, 'time')));
%! end
%! perCycle = sum([info0.levels.cycle] == 1);
%! assert(perCycle >= 3 && info0.cycles >= 2);
%! for at = [1, 2, perCycle, perCycle + 1]      # within the first cycle, at its end, in the next
%!   progress_records = {};
%!   stop_at = @(r) stop_after(r, at);
%!   [l, info] = multiscale_labeling(U, W, opts{:}, 'progress', stop_at);
%!   assert(numel(progress_records), at);
%!   assert(info.stopped, true);
%!   assert(info.energy, labeling_energy(U, W, l));
%!   assert(info.energy <= info.energyStart);
%!   assert(info.cycles, 1 + (at > perCycle));
%!   last = progress_records{end};
%!   unfinished = [info.levels.cycle] == last.cycle & [info.levels.level] < last.level;
%!   assert(isnan([info.levels.energyAfter]), unfinished);
%!   if at == perCycle
%!     [l1, info1] = multiscale_labeling(U, W, opts{:}, 'cycles', 1);
%!     assert(l, l1);                           # a whole cycle: the labels of one cycle
%!     assert(info.energy, info1.energy);
%!   end
%! end
%! # verbose still prints each level, the progress function called too
%! progress_records = {};
%! out = evalc('multiscale_labeling(U, W, opts{:}, ''verbose'', true, ''progress'', @keep_records);');
%! assert(numel(strfind(out, sprintf('\n'))), numel(info0.levels));
%! assert(numel(progress_records), numel(info0.levels));

%!test  # progress: an error in the function ends the call with that error, as does a bad answer
%! [U, W] = grid_problem(10, 10, 2, 3, 16);
%! cases = {  # the function, the identifier, a piece of the message
%!   @(r) error('mine:fault', 'fault at level %d', r.level),  'mine:fault',  'fault at level'
%!   @(r) 2,                                   'multiscale_labeling:progress', 'got the double 2'
%!   @(r) [true true],                         'multiscale_labeling:progress', 'got a 1-by-2 logical'
%!   @(r) 'yes',                               'multiscale_labeling:progress', 'got the char ''yes'''
%! };
%! for k = 1:rows(cases)
%!   try
%!     multiscale_labeling(U, W, 'minNodes', 4, 'progress', cases{k, 1});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2}, err.message);
%!     assert(! isempty(strfind(err.message, cases{k, 3})), err.message);
%!   end
%! end
%! [l, info] = multiscale_labeling(U, W, 'minNodes', 4);  # the session goes on
%! assert(info.stopped, false);
