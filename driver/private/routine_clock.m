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
