function t = run_time(parts, potts, total)
  % RUN_TIME MULTISCALE_LABELING's info.time from MULTISCALE_RUN's seconds per part: a field
  % per native routine (ROUTINE_SECONDS), coarsening (the rest of building the coarse
  % problems), total (TOTAL, the seconds of the whole call) and other (total less the
  % routines and coarsening; label_sweeps' seconds count once there, as they count in the
  % field of the sweep it repeats too).
  t = routine_seconds(parts, potts);
  t.coarsening = parts(8);
  t.total = total;
  counted = setdiff(fieldnames(t), {'label_sweeps', 'total'});
  own = total;
  for n = 1:numel(counted)
    own = own - t.(counted{n});
  end
  t.other = own;
end
