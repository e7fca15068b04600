function levels = level_records(records, potts)
  % LEVEL_RECORDS MULTISCALE_LABELING's info.levels from the level records of MULTISCALE_RUN
  % (one row per level of every cycle, finest first within a cycle): the fields cycle,
  % level, nodes, coarseNodes, interpolationEntries, energyIn, preSweeps, energyCarried,
  % energyBefore, energyAfter, sweeps, and time, a struct of the seconds in each native
  % routine's part of the level (the label sweeps also under the sweep they repeat:
  % uniform_label_sweep under Potts, POTTS true, else matrix_label_sweep).
  names = {'cycle', 'level', 'nodes', 'coarseNodes', 'interpolationEntries', 'energyIn', ...
           'preSweeps', 'energyCarried', 'energyBefore', 'energyAfter', 'sweeps'};
  count = size(records, 1);
  if count == 0
    fields = [names, {'time'}; repmat({{}}, 1, numel(names) + 1)];
    levels = struct(fields{:});
    return;
  end
  levels = cell2struct(num2cell(records(:, 1:numel(names))), names, 2).';
  times = cell(1, count);
  for k = 1:count
    times{k} = routine_seconds(records(k, 14:21), potts);
  end
  [levels.time] = times{:};
end
