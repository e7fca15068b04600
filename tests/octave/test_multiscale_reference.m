% Tests of the multiscale driver against reference_multiscale_labeling (the driver as it
% was before its hot parts became native routines; under 'random' given the orders the
% driver drew), and of what the driver claims. Run
% with test('test_multiscale_reference'). Costs and weights are whole numbers, so that
% every sum is exact and results must agree bit for bit.

%!function [U, W, V] = problem(rows, cols, L, seed, connectivity)
%!  rand('state', seed);
%!  U = floor(10 * rand(rows * cols, L));
%!  W = round(grid_couplings([rows cols], connectivity, 3) * 2);   # whole weights 4 to 6
%!  [a, b] = ndgrid(1:L, 1:L);
%!  V = min(abs(a - b), 2) + 2 * eye(L);                          # a diagonal not zero
%!endfunction

%!function assert_same_run(U, W, options)
%!  % The former driver swept no coarser level before coarsening it.
%!  schedule = options;
%!  schedule.downSweeps = 0;
%!  [l, info] = multiscale_labeling(U, W, schedule);
%!  if ! isfield(options, 'order') || strcmp(options.order, 'random')
%!    options.drawnOrders = native_orders(U, W, schedule);   # the orders the driver drew
%!  end
%!  [l0, info0] = reference_multiscale_labeling(U, W, options);
%!  assert(l, l0);
%!  for f = {'energyStart', 'energy', 'cycles', 'trace'}
%!    assert(info.(f{1}), info0.(f{1}));
%!  end
%!  assert(isequaln(rmfield(info.levels, 'time'), rmfield(info0.levels, 'time')));
%!endfunction

%!test  # the same labels, energies and info as before, bit for bit
%! [U, W, V] = problem(20, 24, 4, 1, 4);
%! N = size(U, 1);
%! rand('state', 9);
%! given = randperm(N);
%! runs = {struct(), struct('V', V), struct('maxD', 2), struct('maxD', 2, 'V', V), ...
%!         struct('order', 'natural'), struct('order', 'natural', 'V', V), ...
%!         struct('order', given), struct('order', given, 'maxD', 2, 'V', V), ...
%!         struct('trace', true, 'minNodes', 10, 'seed', 3), ...
%!         struct('beta', 0.45, 'cycles', 6, 'sweeps', 2)};
%! for r = 1:numel(runs)
%!   assert_same_run(U, W, runs{r});
%! end
%! [U, W, V] = problem(18, 18, 3, 2, 8);                          # 8-connected
%! assert_same_run(U, W, struct('V', V, 'trace', true));
%! assert_same_run(U, W, struct('maxD', 2, 'order', 'natural'));

%!test  # at the defaults also with fractional costs, as the demo's
%! rand('state', 4);
%! U = (rand(30 * 30, 1) - linspace(0, 1, 4)) .^ 2 / 0.2;
%! W = grid_couplings([30 30], 4, 1);
%! assert_same_run(U, W, struct());
%! assert_same_run(U, W, struct('V', [0 1 2 2; 1 0 1 2; 2 1 0 1; 2 2 1 0]));

%!test  # hard aggregation: the coarse energy of the labels carried down is the fine one
%! [U, W, V] = problem(24, 24, 4, 3, 8);
%! for opts = {struct('V', V, 'minNodes', 5), struct('minNodes', 5, 'order', 'natural')}
%!   [~, info] = multiscale_labeling(U, W, opts{1});
%!   for c = 1:info.cycles
%!     levs = info.levels([info.levels.cycle] == c);
%!     assert(numel(levs) >= 3);
%!     % The labels carried to level k are those level k+1 ended with: same energy.
%!     assert([levs(1:end-1).energyCarried], [levs(2:end).energyAfter]);
%!   end
%! end

%!test  # a local minimum of ICM when the last sweeps were not cut short; never rising
%! [U, W, V] = problem(20, 20, 4, 5, 4);
%! for opts = {struct(), struct('V', V), struct('maxD', 2, 'V', V), struct('lastSweeps', 1)}
%!   o = opts{1};
%!   o.trace = true;
%!   [l, info] = multiscale_labeling(U, W, o);
%!   if isfield(o, 'V')
%!     next = matrix_label_sweep(U.', o.V, W, l);
%!   else
%!     next = uniform_label_sweep(U, W, l);
%!   end
%!   last = info.levels(find([info.levels.level] == 1, 1, 'last'));   # the last cycle's finest
%!   limit = 50;
%!   if isfield(o, 'lastSweeps')
%!     limit = o.lastSweeps;
%!   end
%!   assert(last.cycle, info.cycles);
%!   if last.sweeps < limit
%!     assert(next, l);
%!   end
%!   assert(all(diff(info.trace(:, 3)) <= 0));          # across sweeps and cycles
%!   assert(info.energy <= info.energyStart);
%!   assert(all([info.levels.energyAfter] <= [info.levels.energyBefore]));
%!   assert(all([info.levels.energyBefore] <= [info.levels.energyIn]));
%! end

%!test  # the sweep schedule: each limit where it applies; the defaults are today's
%! [U, W] = problem(16, 16, 3, 6, 4);
%! base = struct('minNodes', 10, 'cycles', 2);
%! [l, info] = multiscale_labeling(U, W, base);
%! explicit = base;
%! explicit.firstSweeps = 50; explicit.downSweeps = 2; explicit.upSweeps = 50;
%! explicit.lastSweeps = 50; explicit.minGain = 0;
%! [l2, info2] = multiscale_labeling(U, W, explicit);
%! assert(l2, l);
%! assert(isequaln(rmfield(info2.levels, 'time'), rmfield(info.levels, 'time')));
%! o = base; o.firstSweeps = 0; o.downSweeps = 2; o.upSweeps = 1; o.lastSweeps = 3;
%! [~, info] = multiscale_labeling(U, W, o);
%! finest = [info.levels.level] == 1;
%! coarsened = [info.levels.coarseNodes] > 0;
%! assert(all([info.levels(finest).preSweeps] == 0));
%! assert(all([info.levels(~finest & coarsened).preSweeps] <= 2));
%! assert(any([info.levels(~finest & coarsened).preSweeps] > 0));
%! assert(all([info.levels(~finest).sweeps] <= 1));
%! assert(all([info.levels(finest).sweeps] <= 3));
%! [~, info] = multiscale_labeling(U, W, struct('minNodes', 10, 'cycles', 10, 'minGain', 1));
%! assert(info.cycles, 1);                    # no cycle lowers the energy by all of it
%! bad = {struct('firstSweeps', -1), struct('downSweeps', 1.5), struct('upSweeps', 'x'), ...
%!        struct('lastSweeps', NaN), struct('minGain', -1), struct('minGain', Inf), ...
%!        struct('minGain', [0 1])};
%! names = {'firstSweeps', 'downSweeps', 'upSweeps', 'lastSweeps', 'minGain', 'minGain', 'minGain'};
%! for k = 1:numel(bad)
%!   try
%!     multiscale_labeling(U, W, bad{k});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, ['multiscale_labeling:' names{k}]);
%!   end
%! end

%!test  # info.time: a field per native routine, and the driver's own code
%! [U, W] = problem(16, 16, 3, 7, 4);
%! [~, info] = multiscale_labeling(U, W, struct('minNodes', 10));
%! routines = {'uniform_label_sweep', 'matrix_label_sweep', 'ThinColumns', ...
%!             'label_energy', 'anchors_from_couplings', 'assign_to_anchors', 'aggregate_costs', ...
%!             'aggregate_couplings'};
%! t = info.time;
%! spent = 0;
%! for r = routines
%!   assert(exist(r{1}), 3);                   # each field names a MEX file
%!   assert(t.(r{1}) >= 0);
%!   spent = spent + t.(r{1});
%! end
%! assert(abs(t.total - spent - t.coarsening - t.other) < 1e-9);
%! assert(t.anchors_from_couplings > 0 && t.aggregate_couplings > 0 && t.label_energy > 0);
%! assert(t.ThinColumns, 0);                   # not called under hard aggregation
%! assert(~isfield(t, 'SelectAnchors'));        # the driver never calls it
