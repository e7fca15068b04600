function hostile_batch(seed, first, last, callFile)
  % HOSTILE_BATCH(SEED, FIRST, LAST, CALLFILE) makes calls FIRST to LAST of a hostile
  % campaign (hostile_call) and holds each outcome to the rules: the call protocol, only the
  % routine's own errors, no argument changed, and a result that satisfies the routine's
  % invariants and matches a plain Octave version of the routine. Before each call its code
  % is written to CALLFILE, so that if the call takes Octave down the parent can print it.
  % Ends Octave with status 0 when every rule held, 2 at the first broken one.
  crash_dumps_octave_core(false);
  results = 0; errors = 0; silent = 0;
  for index = first:last
    c = hostile_call(seed, index);
    code = call_code(c, seed, index);
    f = fopen(callFile, 'w');
    fputs(f, code);
    fclose(f);
    [broken, outcome] = run_and_check(c);
    if !isempty(broken)
      printf('broken rule: %s\nthe call:\n%s\n', broken, code);
      printf('calls %d results %d errors %d silent %d\n', index - first + 1, results, errors, silent);
      exit(2);
    end
    results += strcmp(outcome, 'result');
    errors += strcmp(outcome, 'error');
    silent += strcmp(outcome, 'silent');
  end
  printf('calls %d results %d errors %d silent %d\n', last - first + 1, results, errors, silent);
  exit(0);
end

function code = call_code(c, seed, index)
  % The call as Octave code anyone can paste into Octave, the arguments built as listed.
  names = cell(1, numel(c.args));
  code = sprintf(['%% hostile call %d of seed %d\n' ...
                  'addpath(''%s'', ''%s'');\n'], index, seed, ...
                 fileparts(which(c.name)), fileparts(which('csc_from_parts')));
  for i = 1:numel(c.args)
    names{i} = sprintf('a%d', i);
    code = [code, sprintf('%s = %s;\n', names{i}, c.args{i})];
  end
  call = sprintf('%s(%s)', c.name, strjoin(names, ', '));
  switch c.outputs
    case 0, code = [code, call, ';', "\n"];
    case 1, code = [code, 'r1 = ', call, ';', "\n"];
    otherwise
      outs = strjoin(arrayfun(@(k) sprintf('r%d', k), 1:c.outputs, 'UniformOutput', false), ', ');
      code = [code, '[', outs, '] = ', call, ';', "\n"];
  end
end

function [broken, outcome] = run_and_check(c)
  % outcome: 'result' (checked), 'error' (one of the routine's own) or 'silent' (no output
  % requested: nothing returned, nothing raised).
  broken = ''; outcome = 'silent';
  protocol = struct( ...
    'uniform_label_sweep', {{3, 'uniform_label_sweep:line_74', 'uniform_label_sweep:line_78'}}, ...
    'matrix_label_sweep', {{4, 'matrix_label_sweep:line_79', 'matrix_label_sweep:line_83'}}, ...
    'ThinColumns', {{2, 'ThinColumns:line_80', 'ThinColumns:line_84'}}, ...
    'SelectAnchors', {{3, 'SelectAnchors:line_63', 'SelectAnchors:line_67'}}, ...
    'label_energy', {{4, 'label_energy:nargin', 'label_energy:nargout'}}, ...
    'anchor_couplings', {{2, 'anchor_couplings:nargin', 'anchor_couplings:nargout'}}, ...
    'anchors_from_couplings', {{4, 'anchors_from_couplings:nargin', 'anchors_from_couplings:nargout'}}, ...
    'assign_to_anchors', {{3, 'assign_to_anchors:nargin', 'assign_to_anchors:nargout'}}, ...
    'aggregate_costs', {{5, 'aggregate_costs:nargin', 'aggregate_costs:nargout'}}, ...
    'aggregate_couplings', {{3, 'aggregate_couplings:nargin', 'aggregate_couplings:nargout'}}, ...
    'coupling_fault', {{1, 'coupling_fault:nargin', 'coupling_fault:nargout'}}, ...
    'label_sweeps', {{7, 'label_sweeps:nargin', 'label_sweeps:nargout', 5}});
  p = protocol.(c.name);
  [inputs, inputsId, outputsId] = p{1:3};
  maxOutputs = 1;                              % the outputs a call may request, from 1
  if numel(p) > 3, maxOutputs = p{4}; end

  % Two independent copies of every argument: one for the call, one to compare with after.
  args = cell(1, numel(c.args)); copies = args;
  for i = 1:numel(c.args)
    args{i} = eval(c.args{i});
    copies{i} = eval(c.args{i});
  end
  err = []; out = {}; produced = false;
  try
    if c.outputs == 0
      clear ans;
      feval(c.name, args{:});
      produced = exist('ans', 'var');
    else
      out = cell(1, c.outputs);
      [out{:}] = feval(c.name, args{:});
    end
  catch e
    err = e;
  end

  for i = 1:numel(args)
    if !same_array(args{i}, copies{i})
      broken = sprintf('argument %d changed', i); return;
    end
  end
  raised = @(id) !isempty(err) && strcmp(err.identifier, id);
  if numel(args) != inputs
    if !raised(inputsId), broken = sprintf('%d arguments did not raise %s', numel(args), inputsId); return; end
  elseif c.outputs == 0
    if !isempty(err), broken = sprintf('no output requested, raised %s: %s', err.identifier, err.message); return; end
    if produced, broken = 'no output requested, but a result appeared'; return; end
  elseif c.outputs < 1 || c.outputs > maxOutputs
    if !raised(outputsId), broken = sprintf('%d outputs did not raise %s', c.outputs, outputsId); return; end
  end
  if !isempty(err)
    own = [c.name, ':'];
    if !strncmp(err.identifier, own, numel(own))
      broken = sprintf('raised a foreign error [%s]: %s', err.identifier, err.message); return;
    end
    if !strncmp(err.message, [c.name, ': '], numel(c.name) + 2) || numel(err.message) <= numel(c.name) + 2
      broken = sprintf('raised %s with the message "%s"', err.identifier, err.message); return;
    end
  end
  if c.wellFormed
    if isempty(c.expected) && !isempty(err)
      broken = sprintf('a well-formed call raised %s: %s', err.identifier, err.message); return;
    elseif !isempty(c.expected) && !raised(c.expected)
      broken = sprintf('a well-formed call did not raise %s', c.expected); return;
    end
  end
  if !isempty(err), outcome = 'error'; return; end
  if c.outputs < 1 || c.outputs > maxOutputs || numel(args) != inputs, return; end
  outcome = 'result';
  switch c.name
    case 'uniform_label_sweep'
      broken = check_labels(out{1}, reference_uniform(args{:}), columns(args{1}));
    case 'matrix_label_sweep'
      broken = check_labels(out{1}, reference_matrix(args{:}), rows(args{1}));
    case 'ThinColumns'
      broken = check_thinned(args{1}, double(args{2}), out{1});
    case 'SelectAnchors'
      expected = reference_anchors(args{1}, args{2}, double(args{3}));
      r = out{1};
      if !islogical(r) || issparse(r) || !isequal(size(r), [1, columns(args{1})])
        broken = sprintf('the result is a %s of %s, not a 1-by-%d logical row', class(r), ...
                         mat2str(size(r)), columns(args{1}));
      elseif !isequal(r, expected)
        broken = sprintf('anchors %s, the plain pass gives %s', mat2str(r), mat2str(expected));
      end
    case 'label_energy'
      broken = check_full(out{1}, reference_energy(args{:}));
    case 'anchor_couplings'
      [rowsOf, valuesOf] = reference_normalised(args{1}, args{2});
      broken = check_columns(out{1}, rowsOf, valuesOf);
    case 'anchors_from_couplings'
      broken = check_full(out{1}, reference_choice(args{:}));
    case 'assign_to_anchors'
      broken = check_full(out{1}, reference_assignment(args{:}));
    case 'aggregate_costs'
      broken = check_full(out{1}, reference_costs(args{:}));
    case 'aggregate_couplings'
      [rowsOf, valuesOf] = reference_coarse_couplings(args{:});
      broken = check_columns(out{1}, rowsOf, valuesOf);
    case 'coupling_fault'
      broken = check_full(out{1}, reference_fault(args{1}));
    case 'label_sweeps'
      broken = check_sweeps(out, args{:});
  end
end

function broken = check_sweeps(out, U, V, W, l, maxSweeps, start, moved)
  % The labels and sweeps of the plain sweep repeated until it changes nothing (with no
  % sweep, the labels of l0 bit for bit); every node
  % needs a visit in the first sweep (start [] or all true), so the first sweep makes N
  % visits and every later one at most N; nothing is pending after a sweep that changed
  % nothing, everything when no sweep is made.
  n = columns(W);
  broken = '';
  if !(isempty(start) || all(start(:)))
    % A start set drawn at random (a hostile logical) leaves nodes off that need not be at
    % a fixed point: only the form of the labels is known.
    r = out{1};
    if !isa(r, 'double') || issparse(r) || !isequal(size(r), [n, 1])
      broken = sprintf('the result is a %s of %s, not a %d-by-1 double', class(r), mat2str(size(r)), n);
    end
    return;
  end
  lab = l(:); sweeps = 0;
  while sweeps < maxSweeps
    if isempty(V), next = reference_uniform(U, W, lab); else, next = reference_matrix(U, V, W, lab); end
    sweeps += 1;
    changed = any(next != lab);
    lab = next;
    if !changed, break; end
  end
  L = columns(U); if !isempty(V), L = rows(U); end
  if sweeps == 0
    broken = check_full(out{1}, lab);         % l0 as it came, as a column
  else
    broken = check_labels(out{1}, lab, L);
  end
  if !isempty(broken) || numel(out) < 2, return; end
  if !isequal(out{2}, sweeps)
    broken = sprintf('%s sweeps, the plain loop makes %d', mat2str(out{2}), sweeps); return;
  end
  if numel(out) < 3, return; end
  if !isa(out{3}, 'double') || !isscalar(out{3}) || out{3} < n * (sweeps > 0) || out{3} > n * sweeps
    broken = sprintf('%s visits in %d sweeps of %d nodes', mat2str(out{3}), sweeps, n); return;
  end
  if numel(out) < 4, return; end
  p = out{4};
  if !islogical(p) || issparse(p) || !isequal(size(p), [n, 1])
    broken = sprintf('the pending set is a %s of %s, not a %d-by-1 logical', class(p), mat2str(size(p)), n);
  elseif sweeps < maxSweeps && any(p)
    broken = 'nodes pending after a sweep that changed nothing';
  elseif maxSweeps == 0 && !all(p)
    broken = 'nodes not pending with no sweep made';
  elseif numel(out) > 4 && !isequal(out{5}, 0)
    broken = sprintf('period %s under the finite limit %d', mat2str(out{5}), maxSweeps);
  end
end

function broken = check_full(r, expected)
  % Of the class, storage and size of EXPECTED, and equal to it bit for bit.
  broken = '';
  if !strcmp(class(r), class(expected)) || issparse(r) || !isequal(size(r), size(expected))
    broken = sprintf('the result is a %s of %s, expected a %s of %s', class(r), mat2str(size(r)), ...
                     class(expected), mat2str(size(expected)));
  elseif !same_bits(r(:), expected(:))
    broken = sprintf('the result %s, the plain version gives %s', mat2str(r), mat2str(expected));
  end
end

function broken = check_columns(r, rowsOf, valuesOf)
  % A real sparse double matrix whose columns hold exactly these rows (ascending, 1-based)
  % and values, bit for bit.
  broken = '';
  if !issparse(r) || !isa(r, 'double') || !isequal(size(r), [numel(rowsOf), numel(rowsOf)])
    broken = sprintf('the result is a %s of %s, not a %d-square sparse double', class(r), ...
                     mat2str(size(r)), numel(rowsOf));
    return;
  end
  [gotRows, gotValues] = column_entries(r);
  for c = 1:numel(rowsOf)
    if !isequal(gotRows{c}, rowsOf{c}(:)) || !same_bits(gotValues{c}, valuesOf{c}(:))
      broken = sprintf('column %d holds rows %s, the plain version %s', c, mat2str(gotRows{c}'), ...
                       mat2str(rowsOf{c}(:)'));
      return;
    end
  end
end

function l = labels_or_none(l)
  if isempty(l), l = []; else, l = l(:); end
end

function keep = coupling(r, p, w, l)
  keep = r != p && w > 0 && (isempty(l) || l(r) == l(p));
end

function degree = degrees(W, l)
  % Each node's kept couplings of its column, those below the diagonal first.
  [rowsOf, valuesOf] = column_entries(W);
  degree = zeros(columns(W), 1);
  for r = 1:columns(W)
    below = 0;
    for e = 1:numel(rowsOf{r})
      k = rowsOf{r}(e);
      if k > r && coupling(k, r, valuesOf{r}(e), l), below = below + valuesOf{r}(e); end
    end
    total = below;
    for e = 1:numel(rowsOf{r})
      k = rowsOf{r}(e);
      if k < r && coupling(k, r, valuesOf{r}(e), l), total = total + valuesOf{r}(e); end
    end
    degree(r) = total;
  end
end

function e = reference_energy(U, V, W, l)
  % Unary costs in node order, pairs i < j in storage order, the two sums added last.
  n = columns(W); l = l(:); potts = isempty(V);
  unary = 0;
  for i = 1:n
    if potts, unary = unary + U(i, l(i)); else, unary = unary + U(l(i), i); end
  end
  pairs = 0;
  [rowsOf, valuesOf] = column_entries(W);
  for j = 1:n
    for e2 = 1:numel(rowsOf{j})
      i = rowsOf{j}(e2);
      if i >= j, continue; end
      if potts
        if l(i) != l(j), pairs = pairs + valuesOf{j}(e2); end
      else
        pairs = pairs + valuesOf{j}(e2) * V(l(i), l(j));
      end
    end
  end
  e = unary + pairs;
end

function f = reference_fault(W)
  % For each kind in turn (not finite, negative, W(i,j) ~= W(j,i)), every entry of a dense
  % copy in column-major order; an entry not stored is 0.
  D = full(W); n = columns(D);
  f = [0 0 0];
  for kind = 1:3
    for j = 1:n
      for i = 1:n
        x = D(i, j);
        bad = (kind == 1 && !isfinite(x)) || (kind == 2 && x < 0) || (kind == 3 && x != D(j, i));
        if bad
          f = [kind i j];
          return;
        end
      end
    end
  end
end

function [rowsOf, valuesOf] = reference_normalised(W, l)
  l = labels_or_none(l);
  degree = degrees(W, l);
  [rowsOf, valuesOf] = column_entries(W);
  for p = 1:columns(W)
    keep = false(size(rowsOf{p}));
    x = zeros(size(rowsOf{p}));
    for e = 1:numel(rowsOf{p})
      r = rowsOf{p}(e);
      if coupling(r, p, valuesOf{p}(e), l)
        x(e) = valuesOf{p}(e) / degree(r);
        keep(e) = x(e) != 0;
      end
    end
    rowsOf{p} = rowsOf{p}(keep); valuesOf{p} = x(keep);
  end
end

function a = reference_choice(W, l, ord, beta)
  l = labels_or_none(l); beta = double(beta);
  n = columns(W); degree = degrees(W, l); sums = zeros(n, 1); a = false(1, n);
  [rowsOf, valuesOf] = column_entries(W);
  for i = 1:n
    p = fix(ord(i));
    if !(beta >= sums(p)), continue; end
    a(p) = true;
    for e = 1:numel(rowsOf{p})
      r = rowsOf{p}(e);
      if coupling(r, p, valuesOf{p}(e), l), sums(r) = sums(r) + valuesOf{p}(e) / degree(r); end
    end
  end
end

function c = reference_assignment(W, anchors, l)
  l = labels_or_none(l);
  n = columns(W); number = zeros(n, 1); number(anchors(:)) = 1:nnz(anchors); c = number;
  [rowsOf, valuesOf] = column_entries(W);
  for p = 1:n
    if anchors(p), continue; end
    strongest = 0;
    for e = 1:numel(rowsOf{p})
      q = rowsOf{p}(e); w = valuesOf{p}(e);
      if !anchors(q) || !coupling(q, p, w, l), continue; end
      if c(p) == 0 || w > strongest || (w == strongest && number(q) < c(p))
        c(p) = number(q); strongest = w;
      end
    end
  end
end

function Uc = reference_costs(U, V, W, agg, Nc)
  n = columns(W); agg = agg(:); Nc = double(Nc); potts = isempty(V);
  if potts, L = columns(U); else, L = rows(U); end
  Uc = zeros(Nc, L);
  for a = 1:L
    for i = 1:n
      if potts, u = U(i, a); else, u = U(a, i); end
      Uc(agg(i), a) = Uc(agg(i), a) + u;
    end
  end
  if !potts
    inside = zeros(Nc, 1);
    [rowsOf, valuesOf] = column_entries(W);
    for j = 1:n
      for e = 1:numel(rowsOf{j})
        i = rowsOf{j}(e);
        if i < j && agg(i) == agg(j), inside(agg(j)) = inside(agg(j)) + valuesOf{j}(e); end
      end
    end
    for c = 1:Nc
      for a = 1:L, Uc(c, a) = Uc(c, a) + inside(c) * V(a, a); end
    end
    Uc = Uc.';
  end
end

function [rowsOf, valuesOf] = reference_coarse_couplings(W, agg, Nc)
  % Wc(r, c), r < c: the members j of c in node order, their columns in storage order;
  % mirrored below the diagonal, sums of 0 left out.
  agg = agg(:); Nc = double(Nc); n = columns(W);
  S = zeros(Nc); touched = false(Nc);
  [entryRows, entryValues] = column_entries(W);
  for c = 1:Nc
    for j = find(agg' == c)
      for e = 1:numel(entryRows{j})
        r = agg(entryRows{j}(e));
        if r >= c, continue; end
        if touched(r, c), S(r, c) = S(r, c) + entryValues{j}(e); else, S(r, c) = entryValues{j}(e); end
        touched(r, c) = true;
      end
    end
  end
  S = S + S.';                                % adds exact zeros below the diagonal
  rowsOf = cell(1, Nc); valuesOf = rowsOf;
  for c = 1:Nc
    keep = find(S(:, c) != 0);
    rowsOf{c} = keep; valuesOf{c} = S(keep, c);
  end
end

function same = same_array(a, b)
  % Same class, storage, size and contents, bit for bit.
  same = strcmp(class(a), class(b)) && issparse(a) == issparse(b) && isequal(size(a), size(b)) ...
         && (!isnumeric(a) || iscomplex(a) == iscomplex(b));
  if !same, return; end
  if isa(a, 'function_handle')
    same = strcmp(func2str(a), func2str(b));
  elseif issparse(a)
    [i1, j1, v1] = find(a); [i2, j2, v2] = find(b);
    same = isequal(i1, i2) && isequal(j1, j2) && same_bits(v1, v2);
  elseif isfloat(a)
    same = same_bits(a(:), b(:));
  else
    same = isequal(a, b);
  end
end

function same = same_bits(x, y)
  if islogical(x), same = isequal(x, y); return; end
  if isa(x, 'single'), as = 'uint32'; else, as = 'uint64'; end
  same = isequal(typecast(real(x(:)), as), typecast(real(y(:)), as)) && ...
         isequal(typecast(imag(x(:)), as), typecast(imag(y(:)), as));
end

function broken = check_labels(r, expected, L)
  % An N-by-1 real double column of whole labels from 1 to max(L, 1), as the plain sweep.
  broken = '';
  if !isa(r, 'double') || issparse(r) || !isreal(r) || !isequal(size(r), [numel(expected), 1])
    broken = sprintf('the result is a %s of %s, not a %d-by-1 real double column', class(r), ...
                     mat2str(size(r)), numel(expected));
  elseif !all(r == fix(r) & r >= 1 & r <= max(L, 1))
    broken = sprintf('labels %s are not whole numbers from 1 to %d', mat2str(r'), max(L, 1));
  elseif !isequal(r, expected)
    broken = sprintf('labels %s, the plain sweep gives %s', mat2str(r'), mat2str(expected'));
  end
end

function [rowsOf, valuesOf] = column_entries(A)
  % The stored entries of every column, in storage order (stored zeros included).
  [i, j, v] = find(A);
  rowsOf = cell(1, columns(A)); valuesOf = rowsOf;
  for c = 1:columns(A)
    rowsOf{c} = reshape(i(j == c), [], 1); valuesOf{c} = reshape(full(v(j == c)), [], 1);
  end
end

function lab = reference_uniform(U, W, l)
  % One in-place sweep: node i takes the lowest label a of least U(i, a) less the weights of
  % its neighbours k ~= i holding a, subtracted in storage order; labels below 1, NaN or of
  % L + 1 and more count for nothing.
  n = columns(W); L = columns(U); lab = l(:);
  [rowsOf, valuesOf] = column_entries(W);
  for i = 1:n
    cost = U(i, :);
    for e = 1:numel(rowsOf{i})
      k = rowsOf{i}(e); x = lab(k);
      if k == i || !(x >= 1) || !(x < L + 1), continue; end
      cost(fix(x)) = cost(fix(x)) - valuesOf{i}(e);
    end
    best = 1;
    for a = 2:L, if cost(best) > cost(a), best = a; end, end
    lab(i) = best;
  end
end

function lab = reference_matrix(U, V, W, l)
  % One in-place sweep: node i takes the lowest label a of least U(a, i) plus W(j, i) * V(a, b)
  % over its neighbours j ~= i holding b, in storage order, each product rounded first.
  n = columns(W); L = rows(U); lab = l(:);
  [rowsOf, valuesOf] = column_entries(W);
  for i = 1:n
    cost = U(:, i);
    for e = 1:numel(rowsOf{i})
      j = rowsOf{i}(e); x = lab(j);
      if j == i || !(x >= 1) || !(x < L + 1), continue; end
      product = valuesOf{i}(e) * V(:, fix(x));
      cost = product + cost;
    end
    best = 1;
    for a = 2:L, if cost(best) > cost(a), best = a; end, end
    lab(i) = best;
  end
end

function taken = reference_anchors(nC, ord, beta)
  % The greedy pass: each node that ord names is taken when beta >= its sum, and taking it
  % adds its column of nC to the sums, in storage order.
  n = columns(nC); sums = zeros(n, 1); taken = false(1, n);
  [rowsOf, valuesOf] = column_entries(nC);
  for t = 1:n
    p = fix(ord(t));
    if !(beta >= sums(p)), continue; end
    taken(p) = true;
    for e = 1:numel(rowsOf{p})
      sums(rowsOf{p}(e)) = sums(rowsOf{p}(e)) + valuesOf{p}(e);
    end
  end
end

function broken = check_thinned(P, maxD, Q)
  % Q holds min(n, k) of the n entries of every column of P: a column of at most k entries
  % as P stores it; a thinned one by ascending row, each entry P's own, bit for bit, and
  % (without NaN) none dropped greater than one kept.
  broken = '';
  k = max(fix(maxD), 0);
  if !issparse(Q) || !isa(Q, 'double') || !isreal(Q) || !isequal(size(Q), size(P))
    broken = sprintf('the result is a %s of %s, not a real sparse double of %s', class(Q), ...
                     mat2str(size(Q)), mat2str(size(P)));
    return;
  end
  [pRows, pValues] = column_entries(P);
  [qRows, qValues] = column_entries(Q);
  bits = @(v) typecast(v(:), 'uint64');
  for j = 1:columns(P)
    n = numel(pRows{j}); kept = numel(qRows{j});
    if kept != min(n, k)
      broken = sprintf('column %d keeps %d of %d entries with maxD %.17g', j, kept, n, maxD); return;
    end
    if n <= k
      if !isequal(qRows{j}, pRows{j}) || !isequal(bits(qValues{j}), bits(pValues{j}))
        broken = sprintf('column %d is not copied as P stores it', j);
      end
      continue;
    end
    if any(diff(qRows{j}) <= 0)
      broken = sprintf('column %d''s rows %s do not ascend', j, mat2str(qRows{j}')); return;
    end
    [present, at] = ismember(qRows{j}, pRows{j});
    if !all(present) || !isequal(bits(qValues{j}), bits(pValues{j}(at)))
      broken = sprintf('column %d keeps entries that P''s column does not hold', j); return;
    end
    dropped = pValues{j}; dropped(at) = [];
    if kept > 0 && !any(isnan(pValues{j})) && any(dropped > min(qValues{j}))
      broken = sprintf('column %d drops %.17g but keeps %.17g', j, max(dropped), min(qValues{j}));
      return;
    end
  end
end
