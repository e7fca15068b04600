function [l, info] = reference_multiscale_labeling(U, W, options)
  % REFERENCE_MULTISCALE_LABELING The multiscale driver as it was before its hot parts
  % became native routines: interpreted coarse problems, energies and assignments. The
  % tests compare the driver with it, labels, energies and info, and the new routines'
  % results with the code of it that they replace. Its 'random' orders are Octave's
  % randperm unless the option drawnOrders gives the native ones (the ORDERS output of
  % MULTISCALE_RUN), which it then takes one after another.
  t_total = tic;
  if nargin < 2 || nargin > 3
    error('multiscale_labeling:nargin', 'multiscale_labeling takes 2 or 3 arguments');
  end
  if nargin < 3
    options = struct();
  end
  check_problem(U, W);
  [N, L] = size(U);
  opt = parse_options(options, N, L);

  clock = struct('uniform_label_sweep', 0, 'matrix_label_sweep', 0, 'SelectAnchors', 0, ...
                 'ThinColumns', 0, 'coarsening', 0, 'energy', 0);
  info = struct('energyStart', 0, 'energy', 0, 'cycles', 0, 'levels', empty_levels(), ...
                'time', [], 'trace', zeros(0, 3));

  if isempty(opt.init)
    [~, l] = min(U, [], 2);
    l = double(l);
  else
    l = double(opt.init(:));
  end
  if N == 0
    l = zeros(0, 1);
    info.time = finish_clock(clock, t_total);
    return;
  end

  if ischar(opt.order) && strcmp(opt.order, 'random')
    restore_rng = seed_rng(opt.seed); %#ok<NASGU> restores the generator when cleared
  end
  next_drawn_order(0, opt.drawnOrders);

  finest = make_level(U, W, opt.V);
  [energy_now, clock] = level_energy(finest, l, clock);
  info.energyStart = energy_now;
  cycle = 0;
  while cycle < opt.cycles
    cycle = cycle + 1;
    [candidate, levels, trace, clock] = run_cycle(finest, l, energy_now, cycle, opt, clock);
    [energy_candidate, clock] = level_energy(finest, candidate, clock);
    info.levels = [info.levels, levels];
    if ~isempty(info.trace) && ~isempty(trace)
      trace(:, 2) = trace(:, 2) + info.trace(end, 2);
    end
    info.trace = [info.trace; trace];
    info.cycles = cycle;
    improved = energy_candidate < energy_now;
    if energy_candidate <= energy_now
      l = candidate;
      energy_now = energy_candidate;
    end
    if ~improved
      break;
    end
  end
  info.energy = energy_now;
  info.time = finish_clock(clock, t_total);
end

% ---------------------------------------------------------------------------------------
% One cycle: coarsen level by level down to the coarsest, sweep there, then carry the
% labels down, keep the better labelling and sweep at each finer level.
function [l, levels, trace, clock] = run_cycle(finest, l, energy_in, cycle, opt, clock)
  stack = {finest};
  labels = {l};
  energies = energy_in;
  links = {};
  levels = empty_levels();
  same_label = cycle > 1;
  fine_order = [];
  if isnumeric(opt.order)
    fine_order = opt.order(:);
  end

  % Down: sweep at the finest level first (so that the cycle can only improve on ICM's
  % result), then build ever coarser problems while they shrink.
  trace = zeros(0, 3);
  pre = struct('sweeps', {}, 'energyIn', {}, 'time', {});
  k = 1;
  while k < opt.maxLevels && stack{k}.N > opt.minNodes
    lev = stack{k};
    pre(k).energyIn = energies(k);
    pre(k).sweeps = 0;
    pre(k).time = [];
    if k == 1
      record_trace = opt.trace;
      [labels{k}, pre(k).sweeps, pre(k).time, energies(k), sweep_energies, clock] = ...
          sweep_level(lev, labels{k}, energies(k), opt.sweeps, record_trace, clock);
      if record_trace
        trace = [repmat(cycle, numel(sweep_energies), 1), (0:numel(sweep_energies) - 1)', ...
                 sweep_energies];
      end
    end
    ord = visiting_order(opt.order, lev.N, fine_order);
    [link, coarse, lc, clock] = coarsen(lev, labels{k}, same_label, ord, opt, clock);
    if coarse.N >= lev.N || coarse.N < 1
      break;
    end
    links{k} = link;
    stack{k + 1} = coarse;
    labels{k + 1} = lc;
    [energies(k + 1), clock] = level_energy(coarse, lc, clock);
    if ~isempty(fine_order)
      fine_order = link.coarse_index(fine_order);
      fine_order = fine_order(fine_order > 0);
    end
    k = k + 1;
    if coarse.N > 0.9 * lev.N
      break;  % barely shrinking: one more level would cost more than it gives
    end
  end
  coarsest = k;

  % Up: the coarsest level sweeps from its own labels; each finer level from the better
  % of the labels carried down and the labels it held.
  for k = coarsest:-1:1
    lev = stack{k};
    carried_energy = NaN;
    energy_in = energies(k);
    if k < coarsest
      carried = labels{k + 1}(links{k}.strongest);
      [carried_energy, clock] = level_energy(lev, carried, clock);
      if carried_energy <= energies(k)
        labels{k} = carried;
        energies(k) = carried_energy;
      end
    end
    record_trace = opt.trace && k == 1;
    [labels{k}, sweeps, seconds, energy_after, sweep_energies, clock] = ...
        sweep_level(lev, labels{k}, energies(k), opt.sweeps, record_trace, clock);
    if record_trace
      done = 0;
      if ~isempty(trace)
        done = trace(end, 2);
      end
      trace = [trace; repmat(cycle, numel(sweep_energies), 1), ...
               done + (0:numel(sweep_energies) - 1)', sweep_energies];
    end
    entry = struct('cycle', cycle, 'level', k, 'nodes', lev.N, 'coarseNodes', 0, ...
                   'interpolationEntries', 0, 'energyIn', energy_in, 'preSweeps', 0, ...
                   'energyCarried', carried_energy, ...
                   'energyBefore', energies(k), 'energyAfter', energy_after, ...
                   'sweeps', sweeps, 'time', seconds);
    if k < coarsest
      entry.coarseNodes = stack{k + 1}.N;
      entry.interpolationEntries = links{k}.entries;
      entry.time.SelectAnchors = links{k}.time.SelectAnchors;
      entry.time.ThinColumns = links{k}.time.ThinColumns;
    end
    if k <= numel(pre)               % the level swept before coarsening (the finest)
      entry.energyIn = pre(k).energyIn;
      entry.preSweeps = pre(k).sweeps;
      if ~isempty(pre(k).time)
        entry.time.uniform_label_sweep = entry.time.uniform_label_sweep + ...
            pre(k).time.uniform_label_sweep;
        entry.time.matrix_label_sweep = entry.time.matrix_label_sweep + ...
            pre(k).time.matrix_label_sweep;
      end
    end
    if opt.verbose
      fprintf(['cycle %d level %2d: %8d nodes, %8d coarse, energy in %.6g, ' ...
               '%d first sweeps, carried %.6g, before %.6g, after %.6g in %d sweeps\n'], ...
              cycle, k, lev.N, entry.coarseNodes, entry.energyIn, entry.preSweeps, ...
              carried_energy, energies(k), energy_after, sweeps);
    end
    levels(coarsest - k + 1) = entry;
    energies(k) = energy_after;
  end
  levels = levels(end:-1:1);
  l = labels{1};
end

% ---------------------------------------------------------------------------------------
% A level: its unary costs (and their transpose for matrix_label_sweep), its couplings,
% each coupled pair i<j once (ui, uj, uw: the energy and the coarsening read these), and
% the pair costs.
function lev = make_level(U, W, V, upper)
  % UPPER, when given, is the strictly upper triangle of W.
  if nargin < 4
    upper = triu(W, 1);
  end
  lev.N = size(U, 1);
  lev.U = U;
  lev.W = W;
  lev.V = V;
  if ~isempty(V)
    lev.Ut = U.';
  end
  [lev.ui, lev.uj, lev.uw] = find(upper);
  lev.ui = lev.ui(:); lev.uj = lev.uj(:); lev.uw = lev.uw(:);
end

function [e, clock] = level_energy(lev, l, clock)
  t = tic;
  N = lev.N;
  e = sum(lev.U((l - 1) * N + (1:N)'));
  if isempty(lev.V)
    e = e + sum(lev.uw(l(lev.ui) ~= l(lev.uj)));
  else
    L = size(lev.V, 1);
    e = e + sum(lev.uw .* lev.V((l(lev.uj) - 1) * L + l(lev.ui)));
  end
  clock.energy = clock.energy + toc(t);
end

% ICM sweeps until no label changes or the limit; the energy after them.
function [l, sweeps, seconds, e, sweep_energies, clock] = ...
    sweep_level(lev, l, e_before, max_sweeps, record_trace, clock)
  seconds = struct('uniform_label_sweep', 0, 'matrix_label_sweep', 0, ...
                   'SelectAnchors', 0, 'ThinColumns', 0);
  sweep_energies = e_before;
  sweeps = 0;
  moved = false;
  while sweeps < max_sweeps
    t = tic;
    if isempty(lev.V)
      next = uniform_label_sweep(lev.U, lev.W, l);
      seconds.uniform_label_sweep = seconds.uniform_label_sweep + toc(t);
    else
      next = matrix_label_sweep(lev.Ut, lev.V, lev.W, l);
      seconds.matrix_label_sweep = seconds.matrix_label_sweep + toc(t);
    end
    sweeps = sweeps + 1;
    changed = any(next ~= l);
    moved = moved || changed;
    l = next;
    if record_trace
      [sweep_energies(end + 1, 1), clock] = level_energy(lev, l, clock);
    end
    if ~changed
      break;
    end
  end
  clock.uniform_label_sweep = clock.uniform_label_sweep + seconds.uniform_label_sweep;
  clock.matrix_label_sweep = clock.matrix_label_sweep + seconds.matrix_label_sweep;
  if ~moved
    e = e_before;
  elseif record_trace
    e = sweep_energies(end);
  else
    [e, clock] = level_energy(lev, l, clock);
  end
end

% ---------------------------------------------------------------------------------------
% One coarsening step: the coarse nodes, the interpolation to them, the coarse problem
% and the coarse labels (each coarse node's own fine label).
function [link, coarse, lc, clock] = coarsen(lev, l, same_label, ord, opt, clock)
  t = tic;
  N = lev.N;
  % The couplings that drive the coarsening: the positive ones and, in later cycles, only
  % those between nodes of equal label. Each pair i<j once: ai, aj, aw.
  keep = lev.uw > 0;
  if same_label
    keep = keep & l(lev.ui) == l(lev.uj);
  end
  ai = lev.ui(keep); aj = lev.uj(keep); aw = lev.uw(keep);
  degree = accumarray([ai; aj], [aw; aw], [N 1]);
  nC = sparse([ai; aj], [aj; ai], [aw ./ degree(ai); aw ./ degree(aj)], N, N);
  clock.coarsening = clock.coarsening + toc(t);

  t = tic;
  anchors = SelectAnchors(nC, ord, opt.beta);
  link.time.SelectAnchors = toc(t);
  clock.SelectAnchors = clock.SelectAnchors + link.time.SelectAnchors;

  t = tic;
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
  clock.coarsening = clock.coarsening + toc(t);

  t = tic;
  Pt = ThinColumns(Pt, opt.maxD);
  link.time.ThinColumns = toc(t);
  clock.ThinColumns = clock.ThinColumns + link.time.ThinColumns;

  t = tic;
  [pr, pc, pv] = find(Pt);
  pr = pr(:); pc = pc(:); pv = pv(:);        % find gives rows for a one-row Pt
  link.entries = numel(pv);
  link.coarse_index = coarse_index;
  L = size(lev.U, 2);
  if opt.maxD == 1
    % Hard aggregation: the coarse problem is exact. Its unary costs are sums over each
    % aggregate, its couplings the sums of the couplings between two aggregates (as
    % cheap as this gets in MATLAB code: one sparse() of the pairs i<j, about half the
    % time of the products P'*W*P).
    aggregate = zeros(N, 1);
    aggregate(pc) = pr;
    link.strongest = aggregate;
    Uc = zeros(Nc, L);
    for a = 1:L
      Uc(:, a) = accumarray(aggregate, lev.U(:, a), [Nc 1]);
    end
    a = aggregate(lev.ui);
    b = aggregate(lev.uj);
    between = a ~= b;
    S = sparse(min(a(between), b(between)), max(a(between), b(between)), ...
               lev.uw(between), Nc, Nc);                 % strictly upper triangular
    Wc = S + S.';
    inside = accumarray(a(~between), lev.uw(~between), [Nc 1]);
  else
    % Soft interpolation: rows of P normalised to sum 1, Galerkin coarse problem.
    total = accumarray(pc, pv, [N 1]);
    Pt = sparse(pr, pc, pv ./ total(pc), Nc, N);
    [~, strongest] = max(Pt, [], 1);
    link.strongest = strongest(:);
    upper = sparse(lev.ui, lev.uj, lev.uw, N, N);
    S = Pt * upper * Pt.';
    inside = full(diag(S));
    S = triu(S, 1) + triu(S.', 1);                       % strictly upper triangular
    Wc = S + S.';
    Uc = full(Pt * lev.U);
  end
  if ~isempty(lev.V)
    % A pair inside one aggregate costs W(i,j) * V(a,a) when the aggregate takes label a.
    Uc = Uc + inside * diag(lev.V).';
  end
  coarse = make_level(Uc, Wc, lev.V, S);
  lc = l(coarse_nodes);
  clock.coarsening = clock.coarsening + toc(t);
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
% Argument checks.
function check_problem(U, W)
  if ~isa(U, 'double') || ~isreal(U) || issparse(U) || ~ismatrix(U) || ...
      any(isnan(U(:))) || any(U(:) == -Inf)
    error('multiscale_labeling:U', ...
          'U must be a real full double N-by-L matrix without NaN or -Inf');
  end
  [N, L] = size(U);
  if L < 1 && N > 0
    error('multiscale_labeling:U', 'U must have at least one column (one per label)');
  end
  if ~isa(W, 'double') || ~issparse(W) || ~isreal(W) || ~isequal(size(W), [N N])
    error('multiscale_labeling:W', ...
          'W must be a real sparse double N-by-N matrix, N = size(U,1) = %d', N);
  end
  w = nonzeros(W);
  if any(~isfinite(w)) || any(w < 0) || ~isequal(W, W.')
    error('multiscale_labeling:W', 'W must be symmetric, finite and non-negative');
  end
end

function opt = parse_options(options, N, L)
  if ~isstruct(options) || ~isscalar(options)
    error('multiscale_labeling:options', 'OPTIONS must be a scalar struct');
  end
  opt = struct('beta', 0.3, 'maxD', 1, 'order', 'random', 'seed', 0, 'minNodes', 100, ...
               'maxLevels', 30, 'sweeps', 50, 'cycles', 4, 'V', [], 'init', [], ...
               'verbose', false, 'trace', false, 'drawnOrders', []);
  names = fieldnames(options);
  for n = 1:numel(names)
    if ~isfield(opt, names{n})
      error('multiscale_labeling:unknownOption', 'unknown option ''%s''', names{n});
    end
    opt.(names{n}) = options.(names{n});
  end
  if ~is_real_scalar(opt.beta) || ~(opt.beta > 0 && opt.beta < 1)
    error('multiscale_labeling:beta', 'beta must be a real scalar in the range (0,1)');
  end
  check_count(opt.maxD, 'maxD', 1, false);
  check_count(opt.seed, 'seed', 0, false);
  check_count(opt.minNodes, 'minNodes', 0, true);
  check_count(opt.maxLevels, 'maxLevels', 1, true);
  check_count(opt.sweeps, 'sweeps', 0, true);
  check_count(opt.cycles, 'cycles', 1, true);
  if ischar(opt.order)
    if ~any(strcmp(opt.order, {'random', 'natural'}))
      error('multiscale_labeling:order', ...
            'order must be ''random'', ''natural'' or a permutation of 1:N');
    end
  elseif ~isnumeric(opt.order) || ~isreal(opt.order) || numel(opt.order) ~= N || ...
      ~isequal(sort(double(opt.order(:))), (1:N)')
    error('multiscale_labeling:order', ...
          'order must be ''random'', ''natural'' or a permutation of 1:N (N = %d)', N);
  else
    opt.order = double(opt.order);
  end
  if ~isempty(opt.V)
    V = opt.V;
    if ~isa(V, 'double') || ~isreal(V) || issparse(V) || ~isequal(size(V), [L L]) || ...
        any(~isfinite(V(:))) || ~isequal(V, V.')
      error('multiscale_labeling:V', ...
            'V must be a real full finite symmetric L-by-L matrix (L = %d)', L);
    end
  end
  if ~isempty(opt.init)
    init = opt.init;
    if ~isnumeric(init) || ~isreal(init) || numel(init) ~= N || ...
        any(init(:) ~= round(init(:))) || any(init(:) < 1) || any(init(:) > L)
      error('multiscale_labeling:init', ...
            'init must hold N = %d whole labels from 1 to %d', N, L);
    end
  end
  check_flag(opt.verbose, 'verbose');
  check_flag(opt.trace, 'trace');
end

function ok = is_real_scalar(x)
  ok = (isnumeric(x) || islogical(x)) && isscalar(x) && isreal(x);
end

function check_count(x, name, least, inf_allowed)
  ok = is_real_scalar(x) && x >= least && (x == round(x) || (inf_allowed && x == Inf)) ...
       && (inf_allowed || isfinite(x));
  if ~ok
    if inf_allowed
      error(['multiscale_labeling:' name], ...
            '%s must be a whole number of at least %d, or Inf', name, least);
    else
      error(['multiscale_labeling:' name], '%s must be a whole number of at least %d', ...
            name, least);
    end
  end
end

function check_flag(x, name)
  if ~(islogical(x) || isnumeric(x)) || ~isscalar(x) || ~isreal(x) || ...
      ~(x == 0 || x == 1)
    error(['multiscale_labeling:' name], '%s must be true or false', name);
  end
end

% ---------------------------------------------------------------------------------------
function levels = empty_levels()
  t = struct('uniform_label_sweep', 0, 'matrix_label_sweep', 0, 'SelectAnchors', 0, ...
             'ThinColumns', 0);
  levels = struct('cycle', {}, 'level', {}, 'nodes', {}, 'coarseNodes', {}, ...
                  'interpolationEntries', {}, 'energyIn', {}, 'preSweeps', {}, ...
                  'energyCarried', {}, 'energyBefore', {}, ...
                  'energyAfter', {}, 'sweeps', {}, 'time', {});
  levels(1).time = t;
  levels(1) = [];
end

function time = finish_clock(clock, t_total)
  time = clock;
  time.total = toc(t_total);
  time.other = time.total - clock.uniform_label_sweep - clock.matrix_label_sweep - ...
      clock.SelectAnchors - clock.ThinColumns - clock.coarsening - clock.energy;
end

% Seeds the random generator for the visiting orders; the returned object restores the
% caller's generator state when it is cleared (also after an error).
function restore = seed_rng(seed)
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
