function c = hostile_call(seed, index)
  % C = HOSTILE_CALL(SEED, INDEX) makes call number INDEX of a hostile campaign: one call to
  % one of the routines of the project's list (ROUTINES) that the campaign makes calls of
  % (the cases below), in turn, nearly valid most of the time, with arguments, counts and
  % values spoilt here and there. The same SEED and INDEX always give the same call.
  %
  % C.name      the routine
  % C.outputs   the number of outputs requested (0 to 3; to 6 for label_sweeps)
  % C.args      Octave code that builds each argument, one string each
  % C.wellFormed  true when every argument is of the valid kind, the sizes agree and the
  %             counts are right, so that the outcome is known:
  % C.expected  '' for success, or the one identifier the call must raise
  rand('twister', seed * 1000003 + index);
  names = campaign_routines();
  c.name = names{mod(index, numel(names)) + 1};
  c.outputs = 1;
  c.wellFormed = true;
  c.expected = '';
  ok = true(1, 8);
  switch c.name
    case 'uniform_label_sweep'
      n = randi([0 6]); L = randi([0 4]);
      [uRows, ok(1)] = near(n); [wRows, ok(2)] = near(n); [lCount, ok(3)] = near(n);
      c.args = {dense_code(uRows, L, @value), sparse_code(wRows, n, @value), ...
                shaped_code(lCount, @() label(L))};
      hint = n;
    case 'matrix_label_sweep'
      n = randi([0 6]); L = randi([0 4]);
      [uCols, ok(1)] = near(n); [vRows, ok(2)] = near(L); [vCols, ok(3)] = near(L);
      [wRows, ok(4)] = near(n); [lCount, ok(5)] = near(n);
      c.args = {dense_code(L, uCols, @value), dense_code(vRows, vCols, @value), ...
                sparse_code(wRows, n, @value), shaped_code(lCount, @() label(L))};
      hint = n;
    case 'ThinColumns'
      if rand() < 0.9, m = randi([0 8]); else, m = randi([0 40]); end
      n = randi([0 6]);
      if rand() < 0.8
        maxD = randi([0 m + 2]) + 0.7 * (rand() < 0.2);
      else
        maxD = hurtful();
      end
      c.args = {sparse_code(m, n, @value), lit(maxD)};
      if isnan(maxD), c.expected = 'ThinColumns:maxDNaN'; end
      hint = n;
    case 'SelectAnchors'
      n = randi([0 6]);
      [rows, ok(1)] = near(n); [ordCount, ok(2)] = near(n);
      ord = zeros(1, ordCount);
      for i = 1:ordCount
        if rand() < 0.88
          ord(i) = randi([1 max(n, 1)]) + 0.5 * (rand() < 0.2);
        elseif rand() < 0.5
          ord(i) = randi([0 2]) * (n + 1);
        else
          ord(i) = hurtful();
        end
      end
      beta = randi([1 19]) / 20;
      if rand() > 0.8, beta = hurtful(); end
      c.args = {sparse_code(rows, n, @weight), shaped_code(ordCount, ord), lit(beta)};
      if !(beta > 0 && beta < 1) && !isnan(beta)
        c.expected = 'SelectAnchors:line_87';
      elseif !all(ord >= 1 & ord < n + 1)
        c.expected = 'SelectAnchors:ordRange';
      end
      hint = n;
    case {'label_energy', 'aggregate_costs'}
      n = randi([0 6]); L = randi([0 4]);
      [c.args, ok(1:3)] = cost_problem_code(n, L);
      if strcmp(c.name, 'label_energy')
        [lCount, ok(4)] = near(n);
        l = fill_array([1 lCount], @() label(L));
        c.args{4} = shaped_code(lCount, l);
        if !all(l >= 1 & l <= L & l == fix(l)), c.expected = 'label_energy:labelRange'; end
      else
        [c.args{4}, c.args{5}, c.expected, ok(4)] = aggregate_code(n, c.name);
      end
      hint = n;
    case {'anchor_couplings', 'anchors_from_couplings', 'assign_to_anchors'}
      n = randi([0 6]);
      [cols, ok(1)] = near(n); [lCount, ok(2)] = near(n);
      [c.args{1}, sorted] = sparse_code(n, cols, @weight);
      c.args{2} = 'zeros(0, 0)';
      if rand() < 0.5, c.args{2} = shaped_code(lCount, @() randi(2)); end
      switch c.name
        case 'anchor_couplings'
          if !sorted, c.expected = 'anchor_couplings:rowOrder'; end
        case 'assign_to_anchors'
          [marks, ok(3)] = near(n);
          c.args = {c.args{1}, sprintf('logical(%s)', lit(double(rand(1, marks) < 0.4))), c.args{2}};
        otherwise
          [ordCount, ok(3)] = near(n);
          ord = fill_array([1 ordCount], @() randi([1 max(n, 1)]) + 0.5 * (rand() < 0.2));
          if rand() < 0.1 && ordCount > 0, ord(randi(ordCount)) = hurtful(); end
          beta = randi([1 19]) / 20;
          if rand() > 0.8, beta = hurtful(); end
          c.args(3:4) = {shaped_code(ordCount, ord), lit(beta)};
          if !(beta > 0 && beta < 1) && !isnan(beta)
            c.expected = 'anchors_from_couplings:betaRange';
          elseif !all(ord >= 1 & ord < n + 1)
            c.expected = 'anchors_from_couplings:ordRange';
          end
      end
      hint = n;
    case 'coupling_fault'
      n = randi([0 6]);
      [cols, ok(1)] = near(n);
      sorted = true;
      if rand() < 0.6
        c.args = {symmetric_code(n, cols)};
      else
        [c.args{1}, sorted] = sparse_code(n, cols, @value);
      end
      if !sorted, c.expected = 'coupling_fault:rowOrder'; end
      hint = n;
    case 'label_sweeps'
      n = randi([0 6]); L = randi([0 4]);
      c.outputs = randi([1 5]);
      [c.args, ok(1:3)] = cost_problem_code(n, L);
      [lCount, ok(4)] = near(n); [startCount, ok(5)] = near(n); [movedCount, ok(6)] = near(n);
      c.args{4} = shaped_code(lCount, @() label(L));
      % A few sweeps or many; a hurtful limit that is valid and large (Inf, and 2^64 and
      % above, which act as Inf) is cut to 50, for the plain loop that checks the result.
      limit = randi([0 4]);
      if rand() < 0.2, limit = 50; end
      if rand() < 0.15
        limit = hurtful();
        if limit >= 0 && limit == fix(limit)
          limit = min(limit, 50);
        else
          c.expected = 'label_sweeps:maxSweeps';
        end
      end
      c.args{5} = lit(limit);
      % Every node needs a visit ([] or all true): the outcome is then known for any moved set.
      c.args{6} = 'zeros(0, 0)';
      if rand() < 0.3, c.args{6} = sprintf('true(%d, 1)', startCount); end
      c.args{7} = 'zeros(0, 0)';
      if rand() < 0.3, c.args{7} = sprintf('logical(%s)', lit(double(rand(movedCount, 1) < 0.3))); end
      hint = n;
    case 'aggregate_couplings'
      n = randi([0 7]);
      [cols, ok(1)] = near(n);
      c.args = {sparse_code(n, cols, @value)};
      [c.args{2}, c.args{3}, c.expected, ok(2)] = aggregate_code(n, c.name);
      hint = n;
  end
  c.wellFormed = all(ok);
  % Now and then an argument of a wrong kind in place of a valid one.
  for i = 1:numel(c.args)
    if rand() < 0.05
      c.args{i} = hostile_code(hint);
      c.wellFormed = false;
    end
  end
  % Now and then a wrong number of outputs or of arguments.
  if rand() < 0.08
    if strcmp(c.name, 'label_sweeps')
      c.outputs = randi([0 6]);
      c.wellFormed = c.wellFormed && c.outputs >= 1 && c.outputs <= 5;
    else
      c.outputs = randi([0 3]);
      c.wellFormed = c.wellFormed && c.outputs == 1;
    end
  end
  if rand() < 0.05
    count = randi([0 6]);
    c.wellFormed = c.wellFormed && count == numel(c.args);
    while numel(c.args) > count, c.args(end) = []; end
    while numel(c.args) < count, c.args{end + 1} = hostile_code(hint); end
  end
end

function [args, exact] = cost_problem_code(n, L)
  % U, V and W for N nodes and L labels, as label_energy, aggregate_costs and label_sweeps
  % take them: U N-by-L with V = [] (Potts; always with no label), else U L-by-N with V
  % L-by-L. EXACT: which of the three sizes came out right.
  potts = L == 0 || rand() < 0.5;
  exact = true(1, 3);
  [uNodes, exact(1)] = near(n); [vSide, exact(2)] = near(L); [wRows, exact(3)] = near(n);
  if potts
    args = {dense_code(uNodes, L, @value), 'zeros(0, 0)'};
  else
    args = {dense_code(L, uNodes, @value), dense_code(vSide, vSide, @value)};
  end
  args{3} = sparse_code(wRows, n, @value);
end

function [agg, nc, expected, exact] = aggregate_code(n, name)
  % The aggregate and Nc arguments for N nodes: mostly whole numbers from 1 to Nc, Nc from
  % 0 to N; sometimes one out of range, or a Nc that is no whole number from 0 to N.
  Nc = randi([0 n]);
  if rand() < 0.1, Nc = hurtful(); end
  Lc = Nc;                                    % a count to draw aggregates from
  if !(Lc >= 0 && Lc <= n), Lc = n; end
  Lc = fix(Lc);
  [count, exact] = near(n);
  a = fill_array([1 count], @() randi([1 max(Lc, 1)]));
  if rand() < 0.1 && count > 0, a(randi(count)) = label(Lc); end
  agg = shaped_code(count, a);
  nc = lit(Nc);
  expected = '';
  if !(Nc >= 0 && Nc <= n && Nc == fix(Nc))
    expected = [name ':coarseCount'];
  elseif !all(a >= 1 & a <= Nc & a == fix(a))
    expected = [name ':aggregateRange'];
  end
end

function [m, exact] = near(n)
  % Usually n; otherwise a size one off.
  exact = rand() < 0.95;
  m = n;
  if !exact
    if n > 0 && rand() < 0.5, m = n - 1; else, m = n + 1; end
  end
end

function x = hurtful()
  values = [NaN, Inf, -Inf, -0, 0, 1, -1, 0.5, -0.5, 2.9, -2.9, 2^53, 2^53 + 2, -2^53, ...
            2^63, 2^64, -2^63, 1e300, -1e300, 4.9406564584124654e-324, realmax, ...
            0.99999999999999989, 1e-300, 7];
  x = values(randi(numel(values)));
end

function x = value()
  % Mostly small whole or half numbers (ties happen), sometimes hurtful ones.
  if rand() < 0.82, x = (randi([0 23]) - 4) / 2; else, x = hurtful(); end
end

function x = weight()
  if rand() < 0.65, x = randi([0 10]) / 10; else, x = value(); end
end

function x = label(L)
  % Usually a valid label; otherwise one that names none, or a fraction.
  if rand() < 0.75
    x = randi([1 max(L, 1)]);
  else
    choices = [0, L + 1, L + 0.5, 1.9, hurtful()];
    x = choices(randi(numel(choices)));
  end
end

function s = num(x)
  % A double as Octave code that reads back bit for bit.
  if isnan(x), s = 'NaN';
  elseif isinf(x) && x > 0, s = 'Inf';
  elseif isinf(x), s = '-Inf';
  elseif x == 0 && 1 / x < 0, s = '-0';
  else, s = sprintf('%.17g', x);
  end
end

function s = lit(a)
  % A real double array as Octave code.
  if isempty(a)
    s = sprintf('zeros(%s)', strjoin(arrayfun(@num2str, size(a), 'UniformOutput', false), ', '));
  elseif isscalar(a)
    s = num(a);
  else
    s = sprintf('reshape([%s], [%s])', strjoin(arrayfun(@num, a(:)', 'UniformOutput', false), ' '), ...
                num2str(size(a)));
  end
end

function a = fill_array(dims, f)
  a = zeros(dims);
  for i = 1:numel(a), a(i) = f(); end
end

function s = dense_code(m, n, f)
  s = lit(fill_array([m, n], f));
end

function s = shaped_code(count, f)
  % count doubles as a column, a row, a 2-by-(count/2) matrix or a 1-by-1-by-count array.
  if isnumeric(f), a = f(:); else, a = fill_array([count, 1], f); end
  switch randi(4)
    case 1, a = a';
    case 2, if mod(count, 2) == 0 && count > 0, a = reshape(a, 2, count / 2); end
    case 3, if count > 0, a = reshape(a, 1, 1, count); end
  end
  s = lit(a);
end

function [s, sorted] = sparse_code(m, n, f)
  % A real sparse double m-by-n, stored as built: in every column distinct rows, ascending
  % or not, maybe none, stored zeros included. SORTED: every column's rows ascend.
  jc = 0; ir = zeros(1, 0); pr = zeros(1, 0); sorted = true;
  for j = 1:n
    count = randi([0 m]);
    rows = randperm(m, count) - 1;
    if rand() < 0.6, rows = sort(rows); end
    sorted = sorted && issorted(rows);
    ir = [ir, rows];
    for r = rows, pr(end + 1) = f(); end
    jc(end + 1) = numel(ir);
  end
  s = sprintf('csc_from_parts(%d, %d, %s, %s, %s)', m, n, lit(jc), lit(ir), ...
              lit(pr));
end

function s = symmetric_code(m, n)
  % A real sparse double m-by-n, rows ascending, usually symmetric where it is square (the
  % pattern and the values mirrored, stored zeros included), then now and then an entry
  % changed, added or removed.
  D = zeros(m, n); stored = false(m, n);
  for j = 1:n
    for i = 1:min(j, m)
      if rand() < 0.4
        x = randi([0 3]);
        if rand() < 0.1, x = value(); end
        D(i, j) = x; stored(i, j) = true;
        if j <= m && i <= n, D(j, i) = x; stored(j, i) = true; end
      end
    end
  end
  if rand() < 0.5 && m * n > 0
    k = randi(m * n);
    stored(k) = rand() < 0.7;
    D(k) = stored(k) * value();
  end
  jc = 0; ir = zeros(1, 0); pr = zeros(1, 0);
  for j = 1:n
    rows = find(stored(:, j))';
    ir = [ir, rows - 1];
    pr = [pr, D(rows, j)'];
    jc(end + 1) = numel(ir);
  end
  s = sprintf('csc_from_parts(%d, %d, %s, %s, %s)', m, n, lit(jc), lit(ir), lit(pr));
end

function s = hostile_code(hint)
  % Any array a confused caller could pass: every class and storage, complex, N-d, and
  % empties of every shape, with sizes near hint or wild.
  sizes = [0, hint, hint + 1, randi([0 4])];
  m = sizes(randi(4)); n = sizes(randi(4));
  switch randi(14)
    case 1, s = dense_code(m, n, @value);
    case 2, s = sparse_code(m, n, @value);
    case 3, s = sprintf('complex(%s, %s)', dense_code(m, n, @value), lit(ones(m, n)));
    case 4, s = sprintf('sparse(complex(%s, %s))', dense_code(m, n, @value), lit(ones(m, n)));
    case 5, s = sprintf('logical(%s)', lit(randi([0 1], m, n)));
    case 6, s = sprintf('sparse(logical(%s))', lit(randi([0 1], m, n)));
    case 7, s = sprintf('single(%s)', dense_code(m, n, @value));
    case 8
      classes = {'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', 'int64', 'uint64'};
      s = sprintf('%s(%s)', classes{randi(8)}, dense_code(m, n, @value));
    case 9, s = sprintf('char(%s)', lit(randi([32 126], m, n)));
    case 10, s = sprintf('cell(%d, %d)', m, n);
    case 11, s = sprintf('struct(''a'', cell(%d, %d))', m, n);
    case 12, s = '@sin';
    case 13, s = lit(fill_array([m, n, randi([2 3])], @value));
    otherwise
      shapes = {'zeros(0, 0)', sprintf('zeros(0, %d)', hint), sprintf('zeros(%d, 0)', hint), ...
                'true', 'int32(1)', 'zeros(1, 1, 0)'};
      s = shapes{randi(numel(shapes))};
  end
end

function names = campaign_routines()
  % The routines of the project's list (ROUTINES, two folders up from tests/) that this
  % campaign makes calls of, in the list's order. Read once per Octave process.
  persistent cached
  if isempty(cached)
    called = {'uniform_label_sweep', 'matrix_label_sweep', 'ThinColumns', 'SelectAnchors', ...
              'label_energy', 'anchor_couplings', 'anchors_from_couplings', 'assign_to_anchors', ...
              'aggregate_costs', 'aggregate_couplings', 'coupling_fault', 'label_sweeps'};
    here = fileparts(mfilename('fullpath'));
    lines = strsplit(fileread(fullfile(here, '..', '..', '..', 'ROUTINES')), "\n");
    listed = strtrim(lines(! cellfun(@isempty, regexp(lines, '^[A-Za-z]', 'once'))));
    cached = listed(ismember(listed, called));
    assert(! isempty(cached), 'hostile_call: no routine of ROUTINES has calls here');
  end
  names = cached;
end
