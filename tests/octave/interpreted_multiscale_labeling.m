function [l, info, varargout] = interpreted_multiscale_labeling(U, W, varargin)
  % INTERPRETED_MULTISCALE_LABELING The multiscale driver as it was written in MATLAB/Octave
  % code, one native routine call per step, before the whole method became one native call
  % (MULTISCALE_RUN): the readable reference of the method, with its checks, options and
  % records in the subfunctions below. The tests compare MULTISCALE_LABELING with it, bit for
  % bit: labels, energies and info but the times. Its 'random' orders are Octave's randperm
  % unless the option drawnOrders gives the native orders (the ORDERS output of
  % MULTISCALE_RUN), which it then takes one after another. Its sweep loop is
  % RUN_LABEL_SWEEPS, beside it (the driver's private one as it was).
  routine_clock('start');
  [N, L] = size(U);
  opt = labeling_options(varargin);

  info = struct('energyStart', 0, 'energy', 0, 'cycles', 0, 'levels', empty_levels(), ...
                'time', [], 'trace', zeros(0, 3), 'visits', zeros(0, 4), ...
                'stopped', false);                  % it has no progress option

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
  next_drawn_order(0, opt.drawnOrders);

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
    [link, coarse, lc] = coarsen(lev, pyramid.labels{k}, cycle > 1 || opt.resume, ...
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
% label). In later cycles, and in the first under OPTIONS.resume, only the couplings
% between nodes of equal label count (SAME_LABEL); under hard aggregation with
% OPTIONS.closeLabels > 0, also those between labels a and b of V(a, b) at most that (1
% under Potts), for the choice and assignment of the coarse nodes.
function [link, coarse, lc] = coarsen(lev, l, same_label, ord, opt)
  label_filter = [];
  if same_label
    label_filter = l;
  end
  chooser = lev;
  if same_label && opt.closeLabels > 0 && opt.maxD == 1
    t = tic;
    [i, j, w] = find(lev.W);
    a = reshape(l(i), [], 1);
    b = reshape(l(j), [], 1);
    if isempty(lev.V)
      v = double(a ~= b);
    else
      v = reshape(lev.V(sub2ind(size(lev.V), a, b)), [], 1);
    end
    keep = a == b | v <= opt.closeLabels;
    chooser.W = sparse(i(keep), j(keep), w(keep), lev.N, lev.N);
    label_filter = [];
    routine_clock('coarsening', toc(t));
  end
  anchors = choose_anchors(chooser, label_filter, ord, opt.beta);
  ord = []; %#ok<NASGU> frees the order (N doubles) before the coarse problem is built
  t = tic;
  coarse_nodes = find(anchors);
  lc = l(coarse_nodes);
  lc = lc(:);
  routine_clock('coarsening', toc(t));
  if opt.maxD == 1
    [link, coarse] = coarse_by_aggregation(lev, chooser.W, anchors, label_filter, isnumeric(opt.order));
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
% strongly in CHOOSER_W (a coarse node to itself); the coarse problem is exact.
% LINK.coarse_index (each coarse node's number at its own fine node, 0 elsewhere) is made
% only WITH_INDEX, for a given visiting order, which it carries to the coarse level.
function [link, coarse] = coarse_by_aggregation(lev, chooser_W, anchors, label_filter, with_index)
  t = tic;
  members = assign_to_anchors(chooser_W, anchors, label_filter);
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
    ord = next_drawn_order(N);
    if isempty(ord)
      ord = randperm(N);
    end
  else
    ord = 1:N;
  end
end


% The next N numbers of the drawn orders (none when no drawn orders were given); called with
% N = 0 and the orders, starts over from their first.
function ord = next_drawn_order(N, orders)
  persistent drawn at
  if nargin == 2
    drawn = orders(:).';
    at = 0;
    ord = [];
    return;
  end
  ord = [];
  if ~isempty(drawn)
    ord = drawn(at + 1:at + N);
    at = at + N;
  end
end

% ---------------------------------------------------------------------------------------
% Options.

function opt = labeling_options(args)
  % LABELING_OPTIONS The options of a call, with the defaults for those not given: ARGS is
  % an optional scalar struct, then name-value pairs that override its fields. A sweep
  % limit left [] is that of OPTIONS.sweeps.
  opt = struct('beta', 0.3, 'maxD', 1, 'order', 'random', 'seed', 0, 'minNodes', 100, ...
               'maxLevels', 30, 'sweeps', 50, 'cycles', 4, 'V', [], 'init', [], ...
               'verbose', false, 'trace', false, 'firstSweeps', [], 'downSweeps', [], ...
               'upSweeps', [], 'lastSweeps', [], 'minGain', 0, 'resume', false, 'closeLabels', 0, 'drawnOrders', []);
  first = 1;
  if ~isempty(args) && isstruct(args{1})
    given = args{1};
    for name = fieldnames(given).'
      opt.(name{1}) = given.(name{1});
    end
    first = 2;
  end
  for k = first:2:numel(args)
    opt.(args{k}) = args{k + 1};
  end
  for name = {'firstSweeps', 'upSweeps', 'lastSweeps'}
    if isempty(opt.(name{1}))
      opt.(name{1}) = opt.sweeps;
    end
  end
  if isempty(opt.downSweeps)
    opt.downSweeps = min(2, opt.sweeps);
  end
  if isa(opt.order, 'string')
    opt.order = char(opt.order);
  elseif isnumeric(opt.order)
    opt.order = double(opt.order);
  end
end

function levels = empty_levels()
  % EMPTY_LEVELS MULTISCALE_LABELING's info.levels with no level yet: its fields, no
  % element.
  levels = struct('cycle', {}, 'level', {}, 'nodes', {}, 'coarseNodes', {}, ...
                  'interpolationEntries', {}, 'energyIn', {}, 'preSweeps', {}, ...
                  'energyCarried', {}, 'energyBefore', {}, ...
                  'energyAfter', {}, 'sweeps', {}, 'time', {});
end

% ---------------------------------------------------------------------------------------
% driver/private/cycle_records.m as it was.

function [levels, visits, trace] = cycle_records(pyramid, cycle, trace, verbose)
  % CYCLE_RECORDS What a cycle of MULTISCALE_LABELING reports, from the PYRAMID its
  % passes left: LEVELS, one record per level, finest first (info.levels' fields), the
  % figures and seconds of both passes; VISITS, one row [cycle level preVisits visits]
  % per level, the node visits of its sweeps; TRACE, the run's trace so far with the
  % finest level's energies of this cycle added, their sweep counts going on from it.
  % VERBOSE prints a line per level, coarsest first.
  [levels, visits] = level_records(pyramid, cycle);
  trace = append_trace(trace, cycle_trace(pyramid, cycle));
  if verbose
    print_levels(levels);
  end
end

% One record per level, finest first: the coarsening and the refining pass's figures and
% times; and one row [cycle level preVisits visits] per level, the node visits of its
% sweeps.
function [levels, visits] = level_records(pyramid, cycle)
  coarsest = numel(pyramid.levels);
  levels = empty_levels();
  visits = zeros(coarsest, 4);
  for k = 1:coarsest
    refined = pyramid.refining(k);
    entry = struct('cycle', cycle, 'level', k, 'nodes', pyramid.levels{k}.N, ...
                   'coarseNodes', 0, 'interpolationEntries', 0, 'energyIn', refined.energyIn, ...
                   'preSweeps', 0, 'energyCarried', refined.energyCarried, ...
                   'energyBefore', refined.energyBefore, 'energyAfter', refined.energyAfter, ...
                   'sweeps', refined.sweeps, 'time', refined.time);
    if k < coarsest
      entry.coarseNodes = pyramid.levels{k + 1}.N;
      entry.interpolationEntries = pyramid.links{k}.entries;
      entry.time = add_times(entry.time, pyramid.links{k}.time);
    end
    visits(k, :) = [cycle, k, 0, refined.visits];
    if k <= numel(pyramid.coarsening)   % the level swept before it was coarsened
      coarsened = pyramid.coarsening(k);
      entry.energyIn = coarsened.energyIn;
      entry.preSweeps = coarsened.sweeps;
      entry.time = add_times(entry.time, coarsened.time);
      visits(k, 3) = coarsened.visits;
    end
    levels(k) = entry;
  end
end

% The finest level's energies in this cycle, one row [cycle sweeps energy] each.
function trace = cycle_trace(pyramid, cycle)
  trace = zeros(0, 3);
  parts = {};
  if ~isempty(pyramid.coarsening)
    parts{end + 1} = pyramid.coarsening(1).trace;
  end
  parts{end + 1} = pyramid.refining(1).trace;
  for p = 1:numel(parts)
    e = parts{p};
    done = 0;
    if ~isempty(trace)
      done = trace(end, 2);
    end
    trace = [trace; repmat(cycle, numel(e), 1), done + (0:numel(e) - 1)', e(:)]; %#ok<AGROW>
  end
end

% The trace so far with a cycle's rows added, its sweep counts continuing the count.
function trace = append_trace(trace, cycle_rows)
  if ~isempty(trace) && ~isempty(cycle_rows)
    cycle_rows(:, 2) = cycle_rows(:, 2) + trace(end, 2);
  end
  trace = [trace; cycle_rows];
end

function print_levels(levels)
  for entry = levels(end:-1:1)
    fprintf(['cycle %d level %2d: %8d nodes, %8d coarse, energy in %.6g, ' ...
             '%d first sweeps, carried %.6g, before %.6g, after %.6g in %d sweeps\n'], ...
            entry.cycle, entry.level, entry.nodes, entry.coarseNodes, entry.energyIn, ...
            entry.preSweeps, entry.energyCarried, entry.energyBefore, entry.energyAfter, ...
            entry.sweeps);
  end
end

function t = add_times(t, more)
  for n = fieldnames(more).'
    t.(n{1}) = t.(n{1}) + more.(n{1});
  end
end

% ---------------------------------------------------------------------------------------
% driver/private/routine_clock.m as it was.

function out = routine_clock(name, seconds)
  % ROUTINE_CLOCK The seconds of one MULTISCALE_LABELING run, per native routine (a field
  % named after each) and in the driver's own code around the coarse problems
  % (coarsening), kept here so that the method's functions need not pass a clock in and
  % out. One run at a time: a run starts it afresh.
  %   ROUTINE_CLOCK(NAME, S) adds S seconds to the field NAME.
  %   ROUTINE_CLOCK('start') sets every field to 0 and starts the run's total.
  %   T = ROUTINE_CLOCK('read') gives the fields as they stand.
  %   T = ROUTINE_CLOCK('zero') gives a level's record of 0 seconds per routine (no
  %   coarsening field); T = ROUTINE_CLOCK('since', BEFORE), with BEFORE a read, the
  %   seconds each routine took since then.
  %   T = ROUTINE_CLOCK('finish') gives the run's info.time: the fields, total (the
  %   seconds since the start) and other (total less the routines and coarsening;
  %   label_sweeps' seconds count once there, as they count in the field of the sweep it
  %   repeats too).
  persistent clock started zero names;
  if nargin == 2 && ~isstruct(seconds)
    clock.(name) = clock.(name) + seconds;
    return;
  end
  switch name
    case 'start'
      started = tic;
      if isempty(zero)
        names = {'uniform_label_sweep', 'matrix_label_sweep', 'ThinColumns', 'label_energy', 'anchors_from_couplings', ...
                 'assign_to_anchors', 'aggregate_costs', 'aggregate_couplings', ...
                 'label_sweeps'}';
        zero = cell2struct(num2cell(zeros(numel(names), 1)), names, 1);
      end
      clock = zero;
      clock.coarsening = 0;
    case 'read'
      out = clock;
    case 'zero'
      out = zero;
    case 'since'
      % The routines' fields come first in CLOCK, in the order of NAMES.
      current = struct2cell(clock);
      before = struct2cell(seconds);
      spent = [current{1:numel(names)}] - [before{1:numel(names)}];
      out = cell2struct(num2cell(spent(:)), names, 1);
    case 'finish'
      out = clock;
      out.total = toc(started);
      own = out.total;
      counted = setdiff(fieldnames(clock), {'label_sweeps'});
      for n = 1:numel(counted)
        own = own - clock.(counted{n});
      end
      out.other = own;
  end
end

% ---------------------------------------------------------------------------------------
% driver/private/seed_rng.m as it was.

function restore = seed_rng(seed)
  % SEED_RNG Seeds the random generator with SEED; the returned object restores the
  % caller's generator state when it is cleared (also after an error).
  if exist('OCTAVE_VERSION', 'builtin')
    saved = rand('state');
    rand('state', seed);
    restore = onCleanup(@() rand('state', saved));
  else
    saved = rng();
    rng(seed);
    restore = onCleanup(@() rng(saved));
  end
end
