function [l, info, varargout] = multiscale_labeling(U, W, varargin)
  % MULTISCALE_LABELING Multiscale minimisation of a discrete labelling energy.
  %   L = MULTISCALE_LABELING(U, W) labels the N nodes of a graph with labels 1 to
  %   size(U,2) so as to lower the Potts energy
  %       E(L) = sum_i U(i, L(i)) + sum_{i<j} W(i,j) * [L(i) ~= L(j)].
  %   With OPTIONS.V given, the pair cost is W(i,j) * V(L(i), L(j)) instead.
  %
  %   U  N-by-L real full double unary costs, one row per node (as UNIFORM_LABEL_SWEEP
  %      takes them): U(i,a) is the cost of label a at node i. +Inf forbids a label;
  %      NaN and -Inf are refused, and so is a row of +Inf alone (a node with no
  %      allowed label would make every labelling's energy Inf, with none better than
  %      another).
  %   W  N-by-N real sparse double couplings: symmetric, finite, non-negative, the
  %      diagonal included (it is tested so, but no cost reads it). GRID_COUPLINGS
  %      builds them for an image.
  %   L  N-by-1 double column of whole labels from 1 to size(U,2).
  %
  %   The method. Each cycle first makes ICM sweeps at the finest level, then builds a
  %   pyramid of ever smaller labelling problems, solves the smallest with ICM sweeps, and
  %   carries its labels down again, refining them with ICM sweeps at every finer level:
  %   - Coarse nodes: SELECTANCHORS' choice on the row-normalised couplings nC(r,p) =
  %     A(r,p) / sum(A(r,:)) (ANCHORS_FROM_COUPLINGS makes it without nC), so that a node
  %     becomes a coarse node when at most the fraction BETA of its coupling ties it to the
  %     coarse nodes taken before it. In the first cycle A is W; in later cycles A keeps
  %     only the couplings between nodes of equal current label, so that the pyramid
  %     follows the regions of the current labelling.
  %   - Interpolation: every node is tied to the coarse nodes it is coupled to in A (a
  %     coarse node to itself alone). With MAXD = 1 (the default: hard aggregation) each
  %     node belongs to its strongest coarse node, the lowest-numbered on a tie
  %     (ASSIGN_TO_ANCHORS); with MAXD > 1 THINCOLUMNS keeps its MAXD strongest ties (it
  %     thins the columns of the transposed interpolation, one column per fine node),
  %     which are then normalised to sum 1.
  %   - Coarse problem: under hard aggregation the coarse unary costs are the sums over
  %     each aggregate (AGGREGATE_COSTS, which with V adds V(a,a) times the couplings
  %     inside it) and the coarse couplings the sums of the couplings between two
  %     aggregates (AGGREGATE_COUPLINGS), so the coarse energy of a coarse labelling
  %     equals the fine energy of the labelling it stands for. With MAXD > 1 they are the
  %     Galerkin products P'*U and P'*W*P.
  %   - Labels carried to the finer level: each node takes the label of its strongest
  %     coarse node (its only one under hard aggregation). Of the carried labelling and
  %     the one the level held before, the one of lower energy is kept; then ICM sweeps
  %     run until no label changes or the level's limit (OPTIONS.upSweeps,
  %     OPTIONS.lastSweeps at the finest level) is reached.
  %   - Each later cycle starts from the result of the one before (with a fresh visiting
  %     order under 'random'; the natural or given order repeats), and the better of the
  %     two is kept. The cycles stop after OPTIONS.cycles, or after the first that lowers
  %     the energy by no more than OPTIONS.minGain times its magnitude (by default: the
  %     first that lowers nothing).
  %   Guarantees: the energy never rises during the sweeps of a level (for symmetric W
  %   and V, in exact arithmetic; exactly with whole-number costs and MAXD = 1, since
  %   MAXD > 1 makes fractional coarse costs); the returned labelling's energy is no
  %   higher than that of the finest level's starting labelling (OPTIONS.init), nor than
  %   that of ICM alone from it when ICM stops within OPTIONS.firstSweeps sweeps (a finest
  %   level too small to coarsen makes its first and last sweeps as one run of at most
  %   firstSweeps + lastSweeps sweeps). The result is a local minimum of ICM at the finest
  %   level unless OPTIONS.lastSweeps cut the last sweeps short. The sweeps (LABEL_SWEEPS)
  %   visit only the nodes whose neighbours moved since their last visit, which gives the
  %   labels of sweeps over every node bit for bit: a level starts from the nodes its last
  %   sweeps left pending (the finest level from one cycle to the next), and, when carried
  %   labels replace its own, also from the nodes replaced and their neighbours.
  %
  %   [L, INFO] = MULTISCALE_LABELING(U, W, OPTIONS) takes a struct of options, every
  %   field optional; MULTISCALE_LABELING(U, W, NAME, VALUE, ...) takes them as name-value
  %   pairs, and MULTISCALE_LABELING(U, W, OPTIONS, NAME, VALUE, ...) both, the pairs
  %   overriding the struct (a name given twice: the last counts). Names are
  %   case-sensitive. The options:
  %     beta       SELECTANCHORS threshold, 0 < beta < 1 (default 0.3). A lower value
  %                takes fewer coarse nodes. On a 4-connected grid with uniform weights
  %                each of a node's four neighbours holds 1/4 of its coupling (1/3 and
  %                1/2 at the borders and corners), so a beta in [0.25, 0.5) refuses a
  %                node with two coarse neighbours taken before it: about half of the
  %                nodes become coarse nodes (a checkerboard in the natural order).
  %                Advice: keep 0.3, or take 0.2 when time matters. Measured on images,
  %                beta from 0.2 to 0.5 gave energies within 0.05% of one another (as
  %                close as two seeds give), the time rising with beta (0.5 about 1.5
  %                times that of 0.2 to 0.3). The table: doc/options.md (source tree).
  %     maxD       interpolation entries kept per fine node, a whole number >= 1
  %                (default 1: hard aggregation, the exact coarse energy).
  %     order      SELECTANCHORS visiting order: 'random' (default: a fresh random
  %                permutation at every level of every cycle, from OPTIONS.seed),
  %                'natural' (1 to N at every level), or a permutation of 1:N for the
  %                finest level (coarser levels then visit their nodes in the order of
  %                their fine nodes in it). Measured: on 1000-by-1000 noisy images
  %                'natural' gives the same energies to within 0.02% in about 20% less
  %                time, but its cycles repeat one another and stall sooner on small,
  %                strongly coupled problems.
  %     seed       whole number seeding the random orders (default 0). The random
  %                generator's state is restored afterwards. MATLAB and Octave give
  %                different permutations for one seed.
  %     minNodes   a level of at most this many nodes is not coarsened (default 100).
  %     maxLevels  most levels, the finest included (default 30); 1 gives ICM alone.
  %                The pyramid also ends at a coarse level of more than 0.9 times its
  %                fine level's nodes (one that barely shrinks: the next would cost a
  %                level's sweeps for little), and it ends before a coarse level as
  %                large as its fine one (that level is not kept). Both are fixed rules,
  %                not options (doc/options.md).
  %     sweeps     most ICM sweeps per level (default 50); a level stops earlier when a
  %                sweep changes no label. The schedule below refines it:
  %     firstSweeps  at the finest level before it is coarsened (default [] : sweeps)
  %     downSweeps   at each coarser level before it is coarsened (default 0)
  %     upSweeps     at each coarser level after the labels are carried to it, the
  %                coarsest level included (default [] : sweeps)
  %     lastSweeps   at the finest level after the labels are carried to it (default [] :
  %                sweeps); each a whole number of at least 0, or Inf. Under Inf, sweeps
  %                that come back to an earlier labelling (only where rounding decides:
  %                W and V are symmetric) stop there, with the warning
  %                label_sweeps:cycle; a finite limit, however large, gives the result
  %                of making every sweep (LABEL_SWEEPS). Ctrl-C ends a run at once.
  %     cycles     most cycles (default 4).
  %     minGain    the cycles stop after one that lowers the energy by no more than
  %                minGain * |energy before it| (default 0: after one that lowers
  %                nothing); a finite real of at least 0.
  %     V          L-by-L real finite symmetric pair costs (default []: Potts). Every
  %                sweep then is MATRIX_LABEL_SWEEP (which takes U transposed, L-by-N).
  %     init       N labels to start from at the finest level (default: each node's
  %                label of least unary cost, the lowest on a tie).
  %     verbose    true prints a line per level and cycle (default false).
  %     trace      true records the energy after every sweep of the finest level in
  %                INFO.trace (default false).
  %
  %   INFO is a struct with the fields
  %     energyStart  energy of the starting labelling
  %     energy       energy of L
  %     cycles       cycles made
  %     levels       struct array, one element per level of every cycle, finest first
  %                  within a cycle, with fields cycle, level, nodes, coarseNodes,
  %                  interpolationEntries, energyIn (of the labels the cycle brought to
  %                  the level), preSweeps (the sweeps made on them before the level
  %                  was coarsened: at most OPTIONS.firstSweeps at the finest level,
  %                  OPTIONS.downSweeps at a coarser one; 0 at the coarsest),
  %                  energyCarried (of the labels carried from the coarser level;
  %                  NaN at the coarsest), energyBefore and energyAfter (of the
  %                  labelling before and after the level's sweeps after the carrying),
  %                  sweeps (those sweeps), and time (a struct of the seconds spent in
  %                  each native routine by the level's sweeps and its coarsening)
  %     time         seconds in total (total), in each native routine, one field named
  %                  after each (uniform_label_sweep, matrix_label_sweep, ThinColumns,
  %                  label_energy, anchors_from_couplings, assign_to_anchors,
  %                  aggregate_costs, aggregate_couplings, label_sweeps), and in this
  %                  function's own code: around the coarse problems (coarsening), and
  %                  the rest (other). LABEL_SWEEPS makes every sweep: its seconds
  %                  count also in the field of the sweep it repeats
  %                  (uniform_label_sweep under Potts, matrix_label_sweep with V), and
  %                  once in total = routines + coarsening + other
  %     visits       the node visits of the sweeps, one row [cycle level preVisits
  %                  visits] per element of levels: those of its preSweeps and of its
  %                  sweeps
  %     trace        with OPTIONS.trace, the energies of the finest level, one row
  %                  [cycle sweeps energy] each, sweeps counting the finest level's
  %                  sweeps so far: before and after each of its first sweeps, then
  %                  of the labelling kept after the carrying (the same sweep count)
  %                  and after each of its last sweeps
  %
  %   The coupling weight. Under a 4-connected Potts prior of weight LAMBDA
  %   (GRID_COUPLINGS(SZ, 4, LAMBDA)) with costs in units of the noise (IMAGE_UNARY_COSTS
  %   with SIGMA the noise's standard deviation), start from LAMBDA = 1 to 2: measured on
  %   a noisy image, 2 removed two thirds of the per-pixel errors and 3 or 4 little more;
  %   a larger LAMBDA rounds corners off and removes thin parts, a smaller one leaves
  %   noise. See IMAGE_UNARY_COSTS and the table in doc/options.md (source tree).
  %
  %   Errors: argument errors have identifiers multiscale_labeling:nargin, :nargout, :U
  %   (also when U looks transposed, L-by-N), :W, :options, :unknownOption (the message
  %   lists the valid names) and one per option (multiscale_labeling:beta, ...); the
  %   message says which condition failed and what came instead (its class and size, or
  %   the offending entry). Errors of the native routines pass through unchanged.
  %
  %   Example:
  %     img = ...;                                 % a rows-by-cols grey image
  %     levels = [0 0.5 1];  sigma = 0.3;          % the grey level of each label
  %     U = (img(:) - levels) .^ 2 / (2 * sigma^2);
  %     W = grid_couplings(size(img), 4, 1.5);
  %     [l, info] = multiscale_labeling(U, W, 'beta', 0.3, 'cycles', 4);
  %     [l, info] = multiscale_labeling(U, W, struct('beta', 0.3, 'cycles', 4));  % the same
  %     labels = reshape(l, size(img));
  %
  %   See also IMAGE_LEVELS, IMAGE_UNARY_COSTS, GRID_COUPLINGS, LABELS_TO_IMAGE,
  %   LABELING_ENERGY, ICM_SWEEPS, SELECTANCHORS, THINCOLUMNS, UNIFORM_LABEL_SWEEP,
  %   MATRIX_LABEL_SWEEP, LABEL_ENERGY, ANCHORS_FROM_COUPLINGS, ASSIGN_TO_ANCHORS,
  %   AGGREGATE_COSTS, AGGREGATE_COUPLINGS, COUPLING_FAULT.
  routine_clock('start');
  if nargin < 2
    error('multiscale_labeling:nargin', ...
          'multiscale_labeling takes U, W and options (a struct or name-value pairs); got %d argument(s)', ...
          nargin);
  end
  check_outputs('multiscale_labeling', nargout, 2);
  check_labeling_problem(U, W);
  [N, L] = size(U);
  opt = labeling_options(varargin, N, L);

  info = struct('energyStart', 0, 'energy', 0, 'cycles', 0, 'levels', empty_levels(), ...
                'time', [], 'trace', zeros(0, 3), 'visits', zeros(0, 4));

  if isempty(opt.init)
    [~, l] = min(U, [], 2);
    l = double(l);
  else
    l = double(opt.init(:));
  end
  if N == 0
    l = zeros(0, 1);
    info.time = routine_clock('finish');
    return;
  end

  if ischar(opt.order) && strcmp(opt.order, 'random')
    restore_rng = seed_rng(opt.seed); %#ok<NASGU> restores the generator when cleared
  end

  costs = U;
  if ~isempty(opt.V)
    costs = U.';   % matrix_label_sweep's layout, one column per node
  end
  finest = make_level(costs, W, opt.V);
  energy_now = level_energy(finest, l);
  info.energyStart = energy_now;
  cycle = 0;
  pending = [];   % the nodes of L the next sweep visits ([]: every node)
  while cycle < opt.cycles
    cycle = cycle + 1;
    [candidate, candidate_pending, pyramid] = ...
        run_cycle(finest, l, pending, energy_now, cycle, opt);
    [levels, visits, info.trace] = cycle_records(pyramid, cycle, info.trace, opt.verbose);
    energy_candidate = level_energy(finest, candidate);
    info.levels = [info.levels, levels];
    info.visits = [info.visits; visits];
    info.cycles = cycle;
    energy_before = energy_now;
    if energy_candidate <= energy_now
      l = candidate;
      pending = candidate_pending;
      energy_now = energy_candidate;
    end
    if cycles_stop(energy_before - energy_candidate, energy_before, opt)
      break;
    end
  end
  info.energy = energy_now;
  info.time = routine_clock('finish');
end

% ---------------------------------------------------------------------------------------
% The cycle.

% One cycle: the pyramid built from the finest level to the coarsest, then the labels
% carried back to the finest. PENDING: the nodes of L that the finest level's next sweep
% visits ([]: every node), in and out. PYRAMID: what the cycle did, for its records.
function [l, pending, pyramid] = run_cycle(finest, l, pending, energy_in, cycle, opt)
  pyramid = coarsening_pass(finest, l, pending, energy_in, cycle, opt);
  pyramid = refining_pass(pyramid, opt);
  l = pyramid.labels{1};
  pending = pyramid.pending{1};
end

% From fine to coarse: sweeps at the finest level first (so that the cycle can only
% improve on ICM's result), then ever coarser problems while they shrink; OPTIONS.
% downSweeps sweeps at each coarser level before it is coarsened. PYRAMID holds, per level
% k, the problem (levels), its labels and their energy, the nodes its next sweep visits
% (pending: [] for a level not swept yet, every node), the link to level k+1 (links), and
% what this pass did there (coarsening: energyIn, sweeps, visits, time, trace).
function pyramid = coarsening_pass(finest, l, pending, energy_in, cycle, opt)
  pyramid = struct('levels', {{finest}}, 'labels', {{l}}, 'energies', energy_in, ...
                   'pending', {{pending}}, 'links', {{}}, ...
                   'coarsening', struct('energyIn', {}, 'sweeps', {}, 'visits', {}, ...
                                        'time', {}, 'trace', {}));
  fine_order = [];
  if isnumeric(opt.order)
    fine_order = opt.order(:);
  end
  k = 1;
  while k < opt.maxLevels && pyramid.levels{k}.N > opt.minNodes
    lev = pyramid.levels{k};
    pyramid.coarsening(k).energyIn = pyramid.energies(k);
    max_sweeps = opt.downSweeps;
    if k == 1
      max_sweeps = opt.firstSweeps;
    end
    [pyramid.labels{k}, pyramid.coarsening(k).sweeps, pyramid.coarsening(k).visits, ...
     pyramid.pending{k}, pyramid.coarsening(k).time, pyramid.energies(k), ...
     pyramid.coarsening(k).trace] = ...
        sweep_level(lev, pyramid.labels{k}, pyramid.energies(k), max_sweeps, ...
                    pyramid.pending{k}, [], opt.trace && k == 1);
    before = routine_clock('read');
    [link, coarse, lc] = coarsen(lev, pyramid.labels{k}, cycle > 1, ...
                                 visiting_order(opt.order, lev.N, fine_order), opt);
    link.time = routine_clock('since', before);
    if coarse.N >= lev.N
      break;
    end
    pyramid.links{k} = link;
    pyramid.levels{k + 1} = coarse;
    pyramid.labels{k + 1} = lc;
    pyramid.pending{k + 1} = [];
    pyramid.energies(k + 1) = level_energy(coarse, lc);
    if ~isempty(fine_order)
      fine_order = link.coarse_index(fine_order);
      fine_order = fine_order(fine_order > 0);
    end
    k = k + 1;
    % A coarse level of more than 90% of its fine level's nodes is the last: the next
    % would barely shrink either, and cost a level's sweeps for little.
    if coarse.N > 0.9 * lev.N
      break;
    end
  end
end

% From coarse to fine: the coarsest level sweeps from its own labels; each finer level
% from the better of the labels carried to it from the coarser level and the labels it
% held. The sweeps start from the nodes the level's last sweeps left pending; when the
% carried labels are kept, also from the nodes whose labels they replaced, and their
% neighbours. A finest level that was not coarsened makes its first and last sweeps as
% one run. Adds to PYRAMID, per level, what this pass did (refining: energyIn,
% energyCarried, energyBefore, energyAfter, sweeps, visits, time, trace).
function pyramid = refining_pass(pyramid, opt)
  coarsest = numel(pyramid.levels);
  refining = struct('energyIn', cell(1, coarsest), 'energyCarried', NaN, 'energyBefore', 0, ...
                    'energyAfter', 0, 'sweeps', 0, 'visits', 0, 'time', [], 'trace', []);
  for k = coarsest:-1:1
    lev = pyramid.levels{k};
    refining(k).energyIn = pyramid.energies(k);
    replaced = [];
    if k < coarsest
      carried = labels_to_finer(pyramid.labels{k + 1}, pyramid.links{k});
      refining(k).energyCarried = level_energy(lev, carried);
      if refining(k).energyCarried <= pyramid.energies(k)
        replaced = carried ~= pyramid.labels{k};
        pyramid.labels{k} = carried;
        pyramid.energies(k) = refining(k).energyCarried;
      end
    end
    refining(k).energyBefore = pyramid.energies(k);
    max_sweeps = opt.upSweeps;
    if k == 1 && isempty(pyramid.coarsening)
      max_sweeps = opt.firstSweeps + opt.lastSweeps;
    elseif k == 1
      max_sweeps = opt.lastSweeps;
    end
    [pyramid.labels{k}, refining(k).sweeps, refining(k).visits, pyramid.pending{k}, ...
     refining(k).time, pyramid.energies(k), refining(k).trace] = ...
        sweep_level(lev, pyramid.labels{k}, pyramid.energies(k), max_sweeps, ...
                    pyramid.pending{k}, replaced, opt.trace && k == 1);
    refining(k).energyAfter = pyramid.energies(k);
  end
  pyramid.refining = refining;
end

% The labels carried from a coarse level to its fine level: each fine node takes its
% strongest coarse node's label.
function l = labels_to_finer(coarse_labels, link)
  l = coarse_labels(link.strongest);
  l = l(:);
end

% A level's ICM sweeps until no label changes or MAX_SWEEPS (RUN_LABEL_SWEEPS), visiting
% only the nodes that may move: first those of START ([]: every node) and those REPLACED
% and their neighbours ([]: none); the energy after them, the node visits made and the
% nodes a next sweep would visit. With RECORD_TRACE, SWEEP_ENERGIES holds the energy
% before the sweeps and after each. SECONDS (per routine) count LABEL_SWEEPS' time in its
% own field and in that of the sweep it repeats.
function [l, sweeps, visits, pending, seconds, e, sweep_energies] = ...
    sweep_level(lev, l, e_before, max_sweeps, start, replaced, record_trace)
  energy = [];
  if record_trace
    energy = @(x) level_energy(lev, x);
  end
  l_in = l;
  [l, sweeps, visits, pending, energies, spent] = ...
      run_label_sweeps(lev.U, lev.V, lev.W, l, max_sweeps, start, replaced, energy);
  repeated = 'uniform_label_sweep';
  if ~isempty(lev.V)
    repeated = 'matrix_label_sweep';
  end
  routine_clock('label_sweeps', spent);
  routine_clock(repeated, spent);
  seconds = routine_clock('zero');
  seconds.label_sweeps = spent;
  seconds.(repeated) = spent;
  % A second sweep comes only after a first that changed a label.
  moved = sweeps > 1 || (sweeps == 1 && any(l ~= l_in));
  if ~moved
    e = e_before;
  elseif record_trace
    e = energies(end);
  else
    e = level_energy(lev, l);
  end
  sweep_energies = [];
  if record_trace
    sweep_energies = [e_before; energies];
  end
end

% Whether the cycles stop: when the last one lowered the energy by no more than
% OPTIONS.minGain times its magnitude before that cycle (by nothing, at the default 0).
function stop = cycles_stop(gain, energy_before, opt)
  threshold = 0;
  if opt.minGain > 0
    threshold = opt.minGain * abs(energy_before);
  end
  stop = ~(gain > threshold);
end

% ---------------------------------------------------------------------------------------
% Levels.

% A level: its unary costs COSTS in the layout its sweep takes (N-by-L under Potts, L-by-N
% under a pair-cost matrix V), its couplings and the pair costs. Every level, the finest
% and each coarse one, is made here.
function lev = make_level(costs, W, V)
  lev.N = size(W, 1);
  lev.U = costs;
  lev.W = W;
  lev.V = V;
end

function e = level_energy(lev, l)
  t = tic;
  e = label_energy(lev.U, lev.V, lev.W, l);
  routine_clock('label_energy', toc(t));
end

% ---------------------------------------------------------------------------------------
% Coarsening.

% The coarse problem built from a fine level: the coarse nodes, the link from each fine
% node to them, the coarse problem and the coarse labels (each coarse node's own fine
% label). In later cycles only the couplings between nodes of equal label count
% (SAME_LABEL).
function [link, coarse, lc] = coarsen(lev, l, same_label, ord, opt)
  label_filter = [];
  if same_label
    label_filter = l;
  end
  anchors = choose_anchors(lev, label_filter, ord, opt.beta);
  ord = []; %#ok<NASGU> frees the order (N doubles) before the coarse problem is built
  t = tic;
  coarse_nodes = find(anchors);
  lc = l(coarse_nodes);
  lc = lc(:);
  routine_clock('coarsening', toc(t));
  if opt.maxD == 1
    [link, coarse] = coarse_by_aggregation(lev, anchors, label_filter, isnumeric(opt.order));
  else
    [link, coarse] = coarse_by_interpolation(lev, anchors, label_filter, opt.maxD);
  end
end

% The coarse nodes: SelectAnchors' choice on the row-normalised couplings, made without
% the normalised matrix (anchors_from_couplings gives SelectAnchors(anchor_couplings(...))).
function anchors = choose_anchors(lev, label_filter, ord, beta)
  t = tic;
  anchors = anchors_from_couplings(lev.W, label_filter, ord, beta);
  routine_clock('anchors_from_couplings', toc(t));
end

% Hard aggregation: each fine node belongs to the coarse node it is coupled to most
% strongly (a coarse node to itself); the coarse problem is exact.
% LINK.coarse_index (each coarse node's number at its own fine node, 0 elsewhere) is made
% only WITH_INDEX, for a given visiting order, which it carries to the coarse level.
function [link, coarse] = coarse_by_aggregation(lev, anchors, label_filter, with_index)
  t = tic;
  members = assign_to_anchors(lev.W, anchors, label_filter);
  routine_clock('assign_to_anchors', toc(t));
  t = tic;
  Nc = nnz(anchors);
  link.strongest = members;
  link.coarse_index = [];
  if with_index
    link.coarse_index = members .* anchors(:);
  end
  link.entries = nnz(members);
  routine_clock('coarsening', toc(t));
  t = tic;
  Uc = aggregate_costs(lev.U, lev.V, lev.W, members, Nc);
  routine_clock('aggregate_costs', toc(t));
  t = tic;
  Wc = aggregate_couplings(lev.W, members, Nc);
  routine_clock('aggregate_couplings', toc(t));
  coarse = make_level(Uc, Wc, lev.V);
end

% Soft interpolation (MAXD > 1): each fine node tied to its MAXD strongest coarse nodes,
% the ties normalised to sum 1; the Galerkin coarse problem P'*U and P'*W*P.
function [link, coarse] = coarse_by_interpolation(lev, anchors, label_filter, maxD)
  t = tic;
  N = lev.N;
  upper = triu(lev.W, 1);                              % each coupled pair i<j once
  [ai, aj, aw] = find(upper);
  ai = ai(:); aj = aj(:); aw = aw(:);
  keep = aw > 0;
  if ~isempty(label_filter)
    keep = keep & label_filter(ai) == label_filter(aj);
  end
  ai = ai(keep); aj = aj(keep); aw = aw(keep);
  coarse_nodes = find(anchors);
  Nc = numel(coarse_nodes);
  coarse_index = zeros(N, 1);
  coarse_index(coarse_nodes) = 1:Nc;
  % The transposed interpolation, Nc-by-N: column i holds fine node i's ties to the
  % coarse nodes; a coarse node's column holds only itself. Every other node has a tie,
  % since SelectAnchors refused it for its coupling to coarse nodes taken before it.
  ci = coarse_index(ai); cj = coarse_index(aj);
  tie_i = ci > 0 & cj == 0;
  tie_j = cj > 0 & ci == 0;
  Pt = sparse([ci(tie_i); cj(tie_j); (1:Nc)'], [aj(tie_i); ai(tie_j); coarse_nodes(:)], ...
              [aw(tie_i); aw(tie_j); ones(Nc, 1)], Nc, N);
  routine_clock('coarsening', toc(t));

  t = tic;
  Pt = ThinColumns(Pt, maxD);
  routine_clock('ThinColumns', toc(t));

  t = tic;
  [pr, pc, pv] = find(Pt);
  pr = pr(:); pc = pc(:); pv = pv(:);        % find gives rows for a one-row Pt
  link.entries = numel(pv);
  link.coarse_index = coarse_index;
  total = accumarray(pc, pv, [N 1]);
  Pt = sparse(pr, pc, pv ./ total(pc), Nc, N);
  [~, strongest] = max(Pt, [], 1);
  link.strongest = strongest(:);
  S = Pt * upper * Pt.';
  inside = full(diag(S));
  S = triu(S, 1) + triu(S.', 1);                       % strictly upper triangular
  Wc = S + S.';
  if isempty(lev.V)
    Uc = full(Pt * lev.U);
  else
    % A pair inside one aggregate costs W(i,j) * V(a,a) when the aggregate takes label a.
    % The sums are made one row per coarse node, then put in the sweep's layout.
    Uc = full(Pt * lev.U.');
    Uc = (Uc + inside * diag(lev.V).').';
  end
  coarse = make_level(Uc, Wc, lev.V);
  routine_clock('coarsening', toc(t));
end

function ord = visiting_order(order, N, fine_order)
  if isnumeric(order)
    ord = fine_order(:).';
  elseif strcmp(order, 'random')
    ord = randperm(N);
  else
    ord = 1:N;
  end
end
