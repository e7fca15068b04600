function method_bench_run(file, problem, method, variant, repeats)
  % METHOD_BENCH_RUN One method of the method benchmark on one problem, in this process.
  %   METHOD_BENCH_RUN(FILE, PROBLEM, METHOD, VARIANT, REPEATS) reads the problem file FILE
  %   (written by mslabel_method_bench generate), runs METHOD ('least': the per-node least
  %   cost; 'icm': ICM_SWEEPS from it until no label changes; 'driver': MULTISCALE_LABELING)
  %   REPEATS times, and prints one result line: the energy, the median time, and the peak
  %   resident memory (VmHWM, reset after the problem is read) and the resident memory
  %   before the method ran. For the driver, VARIANT names the options, which are the
  %   struct the expression in the environment variable METHOD_BENCH_OPTIONS evaluates to,
  %   with the fields of the struct in METHOD_BENCH_EXTRA (when set) added or replaced, and
  %   V added for a pair cost other than Potts. The line also holds the driver's time
  %   split of the median repeat: info.time.total, every field of info.time named after a
  %   MEX file (exist(name) == 3: the native routines), and its other fields (the driver's
  %   own code as it times it), and the node visits over N summed over info.levels when
  %   the driver reports them (a field visits). A variant whose options hold interpreted
  %   = true runs INTERPRETED_MULTISCALE_LABELING (the driver of one routine call per step,
  %   kept in tests/octave) in place of MULTISCALE_LABELING.
  %   Where FILE.truth exists (real_problem.m writes it), the line also holds bad: the
  %   percentage of the nodes with a truth whose label is more than its tolerance from it.
  %   For the driver it also prints a line per cycle (TRACE) of the median repeat: the
  %   energy held after the cycle (from info.levels) and the time then, the total time
  %   apportioned to the cycles by the native routines' seconds in each (info.levels.time).
  [U, W, V, potts] = read_method_problem(file);
  if potts
    V = [];
  end
  options = struct();
  if strcmp(method, 'driver')
    options = eval(getenv('METHOD_BENCH_OPTIONS'));
    if ~isempty(getenv('METHOD_BENCH_EXTRA'))
      extra_options = eval(getenv('METHOD_BENCH_EXTRA'));
      names = fieldnames(extra_options);
      for k = 1:numel(names)
        options.(names{k}) = extra_options.(names{k});
      end
    end
    if ~potts
      options.V = V;
    end
  end
  % The option interpreted (true) runs the driver as it was written before its one native
  % call (tests/octave/interpreted_multiscale_labeling.m, which must be on the path), for
  % an A/B of the two in one run.
  interpreted = isfield(options, 'interpreted') && options.interpreted;
  if isfield(options, 'interpreted')
    options = rmfield(options, 'interpreted');
  end

  reset_peak();
  base = status_kb('VmRSS');
  times = zeros(repeats, 1);
  infos = cell(repeats, 1);
  extra = '';
  for r = 1:repeats
    t = tic;
    switch method
      case 'least'
        [~, l] = min(U, [], 2);
      case 'icm'
        [~, l0] = min(U, [], 2);
        [l, sweeps] = icm_sweeps(U, W, double(l0), Inf, V);
        extra = sprintf('\tsweeps=%d', sweeps);
      case 'driver'
        if interpreted
          [l, infos{r}] = interpreted_multiscale_labeling(U, W, options);
        else
          [l, infos{r}] = multiscale_labeling(U, W, options);
        end
      otherwise
        error('method_bench_run:method', 'unknown method %s', method);
    end
    times(r) = toc(t);
  end
  hwm = status_kb('VmHWM');
  if potts
    e = labeling_energy(U, W, l);
  else
    e = labeling_energy(U, W, l, V);
  end

  [~, order] = sort(times);
  middle = order(ceil(repeats / 2));
  if strcmp(method, 'driver')
    info = infos{middle};
    if info.energy ~= e
      error('method_bench_run:energy', 'the driver reports %.17g, the labelling has %.17g', ...
            info.energy, e);
    end
    names = fieldnames(info.time);
    native = 0;
    parts = {};
    own_parts = {};
    for k = 1:numel(names)
      part = sprintf('%s %.3f', names{k}, info.time.(names{k}));
      if exist(names{k}) == 3                      % a MEX file: a native routine
        % label_sweeps makes the sweeps: its seconds count in the sweep's field too.
        if ~strcmp(names{k}, 'label_sweeps')
          native = native + info.time.(names{k});
        end
        parts{end + 1} = part; %#ok<AGROW>
      elseif ~strcmp(names{k}, 'total')
        own_parts{end + 1} = part; %#ok<AGROW>
      end
    end
    extra = sprintf('\tcycles=%d\ttotal=%.6f\tnative_total=%.6f\tnative=%s\town=%s', ...
                    info.cycles, info.time.total, native, strjoin(parts, ', '), ...
                    strjoin(own_parts, ', '));
    if isfield(info.levels, 'visits')
      extra = sprintf('%s\tvisits_per_node=%.2f', extra, sum([info.levels.visits]) / size(U, 1));
    end
  end
  bad = bad_labels([file '.truth'], l);
  if ~isempty(bad)
    extra = sprintf('%s\tbad=%.6f', extra, bad);
  end
  printf('RESULT\tproblem=%s\tmethod=%s\tvariant=%s\tenergy=%.17g\ttime=%.6f\trepeats=%d\thwm_kb=%d\tbase_kb=%d%s\n', ...
         problem, method, variant, e, median(times), repeats, hwm, base, extra);
  if strcmp(method, 'driver')
    print_cycles(info, problem, variant, e);
  end
end

% The driver's energy and time after each cycle: the energy it held (the better of the
% cycle's result and what it held before), the time the total apportioned by the native
% routines' seconds of the cycles so far.
function print_cycles(info, problem, variant, e_final)
  cycles = 1:info.cycles;
  native = zeros(size(cycles));
  after = zeros(size(cycles));
  for k = cycles
    levels = info.levels([info.levels.cycle] == k);
    after(k) = levels([levels.level] == 1).energyAfter;
    for level = levels
      native(k) = native(k) + sum(cellfun(@(name) level.time.(name), fieldnames(level.time)));
    end
  end
  held = min(info.energyStart, cummin(after));
  if held(end) ~= e_final
    error('method_bench_run:cycles', 'the cycles hold %.17g at the end, the labelling has %.17g', ...
          held(end), e_final);
  end
  at = info.time.total * cumsum(native) / sum(native);
  for k = cycles
    printf('TRACE\tproblem=%s\tmethod=driver\tvariant=%s\tcycle=%d\tenergy=%.17g\ttime=%.6f\n', ...
           problem, variant, k, held(k), at(k));
  end
end

function kb = status_kb(field)
  token = regexp(fileread('/proc/self/status'), [field ':\s*(\d+)'], 'tokens', 'once');
  kb = str2double(token{1});
end

% Resets the peak resident memory (VmHWM) to the current size.
function reset_peak()
  fid = fopen('/proc/self/clear_refs', 'w');
  if fid >= 0
    fputs(fid, '5');
    fclose(fid);
  end
end
