function method_bench_plot(results, plotted, png)
  % METHOD_BENCH_PLOT Energy against time, per cycle, of the driver and of alpha-expansion.
  %   METHOD_BENCH_PLOT(RESULTS, PLOTTED, PNG) reads the method benchmark's results file
  %   RESULTS and writes PNG: one panel per problem whose name the regular expression
  %   PLOTTED matches and which has TRACE lines, the gap after each cycle of the driver
  %   (its first variant) and of expansion against the time since the method started (log
  %   scale). The gap is the report's: 100 (E - Ebest) / (Eleast - Ebest), with Ebest the
  %   lowest energy of any result on the problem and Eleast the per-node least cost's.
  [problems, best, least, icm, traces] = read_results(results);
  names = {};
  for k = 1:numel(problems)
    if ~isempty(regexp(problems{k}, plotted, 'once')) && isfield(traces, key(problems{k}))
      names{end + 1} = problems{k}; %#ok<AGROW>
    end
  end
  if isempty(names)
    printf('no plotted problem ran: no %s\n', png);
    return;
  end
  floor_gap = 1e-3;                                % a lower gap is drawn at this floor
  panel = 440; width = panel * numel(names); height = 480;
  % gnuplot's fonts grow with the picture's width: sizes in points at 640 pixels wide.
  pt = @(size) size * 640 / width;
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');                     % draws without a display
  f = figure('visible', 'off', 'position', [0 0 width height], 'color', 'w');
  for k = 1:numel(names)
    p = names{k};
    t = traces.(key(p));
    axes('position', [(k - 1) / numel(names) + 0.2 / numel(names), 0.14, ...
                      0.76 / numel(names), 0.76], 'fontsize', pt(9));
    hold on;
    shown = {};
    series = unique(t.series, 'stable');
    drivers = 0;
    for n = 1:numel(series)
      rows = strcmp(t.series, series{n});
      gap = max(100 * (t.energy(rows) - best.(key(p))) / (least.(key(p)) - best.(key(p))), ...
                floor_gap);
      if strncmp(series{n}, 'driver', 6)
        drivers = drivers + 1;
        if drivers == 1
          style = {'-o', 'color', [0 0.45 0.74], 'markerfacecolor', [0 0.45 0.74], ...
                   'linewidth', 2, 'markersize', 5};
        else
          style = {'--.', 'color', [0.3 0.75 0.93], 'linewidth', 1, 'markersize', 8};
        end
      else
        style = {'-s', 'color', [0.85 0.33 0.1], 'markerfacecolor', [0.85 0.33 0.1], ...
                 'linewidth', 2, 'markersize', 5};
      end
      plot(t.time(rows), gap, style{:});
      shown{end + 1} = series{n}; %#ok<AGROW>
    end
    if isfield(icm, key(p))
      gap = 100 * (icm.(key(p)).energy - best.(key(p))) / (least.(key(p)) - best.(key(p)));
      plot(icm.(key(p)).time, max(gap, floor_gap), 'kx', 'markersize', 9, 'linewidth', 2);
      shown{end + 1} = 'ICM alone';
    end
    set(gca, 'xscale', 'log', 'yscale', 'log');
    grid on;
    box on;
    ylim([floor_gap, 30]);
    xlim([min(10 .^ floor(log10(min(t.time))), 0.1), max(10 .^ ceil(log10(max(t.time))), 100)]);
    title(p, 'interpreter', 'none', 'fontsize', pt(10));
    xlabel('seconds (a point per cycle)', 'fontsize', pt(9));
    if k == 1
      ylabel('gap to the best energy known (%)', 'fontsize', pt(9));
    end
    if k == numel(names)                         % its lower left is empty
      legend(shown, 'location', 'southwest', 'fontsize', pt(8));
    end
  end
  state = warning('off', 'all');                   % print warns that Ghostscript is missing
  print(f, png, '-dpngcairo', sprintf('-S%d,%d', width, height));
  warning(state);
  close(f);
  printf('wrote %s\n', png);
end

function k = key(problem)
  k = ['p_', regexprep(problem, '[^A-Za-z0-9]', '_')];
end

% The problems in order, their lowest and least-cost energies, ICM's energy and time, and
% per problem the TRACE lines (series: the method and the driver's variant; energy, time).
function [problems, best, least, icm, traces] = read_results(file)
  text = fileread(file);
  lines = regexp(text, '[^\n]+', 'match');
  problems = {};
  best = struct();
  least = struct();
  icm = struct();
  traces = struct();
  for n = 1:numel(lines)
    parts = strsplit(lines{n}, sprintf('\t'));
    kind = parts{1};
    if ~any(strcmp(kind, {'RESULT', 'TRACE'}))
      continue;
    end
    r = struct();
    for q = 2:numel(parts)
      eq = find(parts{q} == '=', 1);
      if ~isempty(eq)
        r.(parts{q}(1:eq - 1)) = parts{q}(eq + 1:end);
      end
    end
    p = r.problem;
    kp = key(p);
    if ~any(strcmp(problems, p))
      problems{end + 1} = p; %#ok<AGROW>
      best.(kp) = Inf;
    end
    if ~isfield(r, 'energy') || strcmp(r.method, 'least-check')
      continue;
    end
    e = str2double(r.energy);
    best.(kp) = min(best.(kp), e);
    if strcmp(kind, 'RESULT')
      if strcmp(r.method, 'least')
        least.(kp) = e;
      elseif strcmp(r.method, 'icm')
        icm.(kp) = struct('energy', e, 'time', str2double(r.time));
      end
      continue;
    end
    if ~isfield(traces, kp)
      traces.(kp) = struct('series', {{}}, 'energy', zeros(0, 1), 'time', zeros(0, 1));
    end
    series = 'alpha-expansion';
    if strcmp(r.method, 'driver')
      series = ['driver, ', r.variant];
    end
    traces.(kp).series{end + 1, 1} = series;
    traces.(kp).energy(end + 1, 1) = e;
    traces.(kp).time(end + 1, 1) = str2double(r.time);
  end
  for k = 1:numel(problems)
    kp = key(problems{k});
    if isfield(traces, kp) && ~isfield(least, kp)
      error('method_bench_plot:least', '%s: no per-node least cost result', problems{k});
    end
  end
end
