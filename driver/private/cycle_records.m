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
