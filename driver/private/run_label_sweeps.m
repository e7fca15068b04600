function [l, sweeps, visits, pending, energies, seconds] = ...
    run_label_sweeps(costs, V, W, l, max_sweeps, pending, replaced, energy)
  % RUN_LABEL_SWEEPS ICM sweeps from the labels L until a sweep changes no label or
  % MAX_SWEEPS sweeps are made, by LABEL_SWEEPS (COSTS and V as it takes them: N-by-L
  % costs under Potts, V = []; L-by-N with the pair costs V). The sweeps visit only the
  % nodes that may move: first those of PENDING ([]: every node) and those REPLACED and
  % their neighbours ([]: none). Returns the labels, the sweeps made, the node visits, the
  % nodes a next sweep would visit and the seconds spent in LABEL_SWEEPS.
  % With ENERGY (a function of a labelling; [] for none) it makes one sweep per call, each
  % going on from the nodes the one before left pending, and ENERGIES holds the energy
  % after each sweep (else it is empty): the same labels and sweep count, bit for bit.
  % Sweeps that come back to an earlier labelling stop as LABEL_SWEEPS stops them under
  % MAX_SWEEPS Inf (after the first sweep s whose labels are those after sweep 2^k - 1, the
  % largest such below s), with its warning label_sweeps:cycle; under a finite MAX_SWEEPS
  % they go on to it, as LABEL_SWEEPS' results do.
  energies = zeros(0, 1);
  if isempty(energy)
    t = tic;
    [l, sweeps, visits, pending] = label_sweeps(costs, V, W, l, max_sweeps, pending, replaced);
    seconds = toc(t);
    return;
  end
  per_call = min(max_sweeps, 1);
  seconds = 0;
  sweeps = 0;
  visits = 0;
  going_on = true;
  checkpoint = l;       % the labels after sweep 2^k - 1
  checkpoint_sweep = 0;
  while going_on
    t = tic;
    [next, made, visited, pending] = label_sweeps(costs, V, W, l, per_call, pending, replaced);
    seconds = seconds + toc(t);
    replaced = [];
    sweeps = sweeps + made;
    visits = visits + visited;
    % A sweep changed a label when it left a node pending, or (once, at the end of the
    % sweeps) when its labels differ.
    going_on = made > 0 && sweeps < max_sweeps && (any(pending) || any(next ~= l));
    l = next;
    if made > 0
      energies(end + 1, 1) = energy(l);
    end
    if going_on && max_sweeps == Inf
      if isequal(l, checkpoint)
        warning('label_sweeps:cycle', ['the labels after sweep %d are those after sweep %d: ' ...
                'the sweeps would repeat for ever, and stop there'], sweeps, checkpoint_sweep);
        going_on = false;
      elseif sweeps == 2 * checkpoint_sweep + 1
        checkpoint = l;
        checkpoint_sweep = sweeps;
      end
    end
  end
end
