function assert_routines_callable(folder)
  % ASSERT_ROUTINES_CALLABLE(FOLDER) checks that each routine on the path is the module in
  % FOLDER, that HELP shows the help file beside it, and that a call on a small case worked
  % out by hand gives the right result.
  routines = {'uniform_label_sweep', 'matrix_label_sweep', 'ThinColumns', 'SelectAnchors', ...
              'label_energy', 'anchor_couplings', 'anchors_from_couplings', 'assign_to_anchors', 'aggregate_costs', 'aggregate_couplings', ...
              'coupling_fault', 'label_sweeps'};
  for i = 1:numel(routines)
    name = routines{i};
    assert(which(name), fullfile(folder, [name '.' mexext()]));
    % The help file's first line, without its comment sign, is what HELP starts with.
    lines = strsplit(fileread(fullfile(folder, [name '.m'])), "\n");
    first = strtrim(lines{1}(2:end));
    shown = evalc(['help ' name]);
    assert(! isempty(strfind(shown, first)), 'help %s does not show "%s"', name, first);
  end
  % Two uncoupled nodes each take their cheaper label.
  assert(uniform_label_sweep([0 1; 1 0], sparse(2, 2), [1; 1]), [1; 2]);
  assert(matrix_label_sweep([0 1; 1 0], zeros(2), sparse(2, 2), [1; 1]), [1; 2]);
  % A strong tie to node 1 outweighs node 2's own preference for label 2.
  W = sparse([0 5; 5 0]);
  assert(uniform_label_sweep([0 1; 1 0], W, [1; 1]), [1; 1]);
  assert(matrix_label_sweep([0 1; 1 0], [0 1; 1 0], W, [1; 1]), [1; 1]);
  % The greatest entry of the column is kept.
  Q = ThinColumns(sparse([1; 3; 2]), 1);
  assert(issparse(Q) && isequal(full(Q), [0; 3; 0]));
  % Node 1 is taken; its weight 1 on node 2 then exceeds beta = 0.5.
  assert(SelectAnchors(sparse([0 1; 1 0]), [1 2], 0.5), [true false]);
  % The driver's routines on two nodes coupled by 2, labels [1 2]: a cut of 2.
  assert(label_energy([0 1; 1 0], [], W * 0.4, [1 2]), 2);
  assert(anchors_from_couplings(W, [], [1 2], 0.5), [true false]);
  assert(assign_to_anchors(W, [true false], []), [1; 1]);
  assert(aggregate_costs([0 1; 1 0], [], W, [1 1], 1), [1 1]);
  assert(nnz(aggregate_couplings(W, [1 1], 1)), 0);
  assert(full(anchor_couplings(W, [])), [0 1; 1 0]);
  assert(coupling_fault(W), [0 0 0]);
  assert(coupling_fault(triu(W)), [3 2 1]);
  % Node 1 follows node 2's label in the first sweep; the second visits nothing.
  [l, sweeps, visits] = label_sweeps([0 1; 1 0], [], W, [1; 2], Inf, [], []);
  assert([l; sweeps; visits], [2; 2; 2; 2]);
end
