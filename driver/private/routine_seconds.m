function t = routine_seconds(parts, potts)
  % ROUTINE_SECONDS The seconds of MULTISCALE_RUN's eight parts (label sweeps, energies,
  % coarse nodes, assignment, coarse costs, coarse couplings, thinning, the rest of the
  % coarsening) as a struct with a field per native routine that does that part, in the
  % order of info.time: the sweeps count in label_sweeps and in the sweep they repeat
  % (uniform_label_sweep under Potts, POTTS true, else matrix_label_sweep).
  t = struct('uniform_label_sweep', 0, 'matrix_label_sweep', 0, 'ThinColumns', parts(7), ...
             'label_energy', parts(2), 'anchors_from_couplings', parts(3), ...
             'assign_to_anchors', parts(4), 'aggregate_costs', parts(5), ...
             'aggregate_couplings', parts(6), 'label_sweeps', parts(1));
  if potts
    t.uniform_label_sweep = parts(1);
  else
    t.matrix_label_sweep = parts(1);
  end
end
