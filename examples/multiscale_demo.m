function results = multiscale_demo(out_dir, n)
  % MULTISCALE_DEMO Labels a noisy synthetic image by ICM and by the multiscale driver.
  %   RESULTS = MULTISCALE_DEMO(OUT_DIR, N) makes an N-by-N piecewise-constant image of
  %   five labels (default N = 256), adds Gaussian noise strong enough that the per-pixel
  %   decision gets about half of the pixels wrong, and labels it four ways under a
  %   4-connected Potts prior:
  %     (a) the per-pixel least cost, (b) ICM from it until no label changes,
  %     (c) MULTISCALE_LABELING, (d) MULTISCALE_LABELING with the truncated pair cost
  %     V(a,b) = min(|a-b|, 2) (and ICM under the same V, for comparison).
  %   It prints a table of energy, fraction of pixels labelled right, sweeps and time,
  %   and writes into OUT_DIR (default '.') multiscale_demo.png (clean, noisy, ICM,
  %   multiscale) and multiscale_energy.png (energy against sweeps for ICM and for the
  %   driver's finest level). For N > 512 it writes no pictures and prints where the
  %   driver's time went instead. RESULTS is a struct array of the table's rows.
  %
  %   Needs the routines and the driver on the path (the package, the archive's folder,
  %   or build/octave or build/matlab after the build).
  if nargin < 1
    out_dir = '.';
  end
  if nargin < 2
    n = 256;
  end

  [clean, noisy, levels, sigma] = make_image(n);
  N = n * n;
  U = (noisy(:) - levels) .^ 2 / (2 * sigma^2);     % one row per pixel
  lambda = 1;
  W = grid_couplings([n n], 4, lambda);
  L = numel(levels);
  [a, b] = ndgrid(1:L, 1:L);
  V = min(abs(a - b), 2);
  truth = clean(:);
  fprintf('%d-by-%d image, %d labels, noise sigma %.2f (label levels %.2f apart), lambda %g\n', ...
          n, n, L, sigma, levels(2) - levels(1), lambda);

  t = tic;
  [~, l_pixel] = min(U, [], 2);
  l_pixel = double(l_pixel);
  rows = row('(a) per-pixel least cost', labeling_energy(U, W, l_pixel), l_pixel, truth, ...
             0, toc(t), 'Potts');

  t = tic;
  [l_icm, sweeps_icm] = icm_sweeps(U, W, l_pixel);
  time_icm = toc(t);
  rows(end + 1) = row('(b) ICM', labeling_energy(U, W, l_icm), l_icm, truth, ...
                      sweeps_icm, time_icm, 'Potts');

  t = tic;
  [l_ms, info] = multiscale_labeling(U, W, struct('trace', true, 'init', l_pixel));
  time_ms = toc(t);
  rows(end + 1) = row('(c) multiscale', info.energy, l_ms, truth, ...
                      all_sweeps(info), time_ms, 'Potts');

  t = tic;
  [l_icm_v, sweeps_icm_v] = icm_sweeps(U, W, l_pixel, Inf, V);
  rows(end + 1) = row('(b'') ICM with V', labeling_energy(U, W, l_icm_v, V), l_icm_v, truth, ...
                      sweeps_icm_v, toc(t), 'V');

  t = tic;
  [l_ms_v, info_v] = multiscale_labeling(U, W, struct('V', V));
  rows(end + 1) = row('(d) multiscale with V', info_v.energy, l_ms_v, truth, ...
                      all_sweeps(info_v), toc(t), 'V');

  print_table(rows);
  fprintf(['sweeps: for the multiscale rows, all sweeps at all levels of all cycles ' ...
           '(%d cycles, %d on the finest level)\n'], info.cycles, ...
          all_sweeps(info, 1));
  print_time(info, 'multiscale (c)');
  if n > 512
    print_time(info_v, 'multiscale with V (d)');
  else
    montage_file = fullfile(out_dir, 'multiscale_demo.png');
    caption = sprintf(['%d-by-%d, %d labels, sigma %.2f.  Right: per pixel %.1f%%, ' ...
                       'ICM %.1f%%, multiscale %.1f%%'], n, n, L, sigma, ...
                      100 * rows(1).right, 100 * rows(2).right, 100 * rows(3).right);
    write_montage(montage_file, {levels(clean), min(max(noisy, 0), 1), ...
                  levels(reshape(l_icm, n, n)), levels(reshape(l_ms, n, n))}, ...
                  {'clean', 'noisy', 'ICM', 'multiscale'}, caption);
    [~, ~, energies_icm] = icm_sweeps(U, W, l_pixel);
    plot_file = fullfile(out_dir, 'multiscale_energy.png');
    write_energy_plot(plot_file, energies_icm, info.trace);
    fprintf('wrote %s and %s\n', montage_file, plot_file);
  end
  results = rows;
end

% A piecewise-constant image of five regions and its noisy observation (fixed seed).
function [clean, noisy, levels, sigma] = make_image(n)
  [x, y] = meshgrid(((1:n) - 0.5) / n);
  clean = ones(n, n);
  clean((x - 0.35) .^ 2 + (y - 0.4) .^ 2 < 0.23^2) = 2;        % a disc
  clean(abs(x - 0.75) < 0.16 & abs(y - 0.27) < 0.18) = 3;      % a rectangle
  clean(y > 1.17 - 0.8 * x) = 4;                               % a wedge
  clean(abs(x - 0.31) < 0.12 & y > 0.74) = 5;                  % a bar
  levels = linspace(0, 1, 5);
  sigma = 0.35;
  randn('state', 1);
  noisy = levels(clean) + sigma * randn(n, n);
end

function s = all_sweeps(info, level)
  levels = info.levels;
  if nargin > 1
    levels = levels([levels.level] == level);
  end
  s = sum([levels.sweeps]) + sum([levels.preSweeps]);
end

function r = row(name, energy, l, truth, sweeps, seconds, cost)
  r = struct('method', name, 'cost', cost, 'energy', energy, 'right', mean(l == truth), ...
             'sweeps', sweeps, 'seconds', seconds);
end

function print_table(rows)
  fprintf('\n| %-24s | %-5s | %12s | %7s | %6s | %8s |\n', 'method', 'cost', 'energy', ...
          'right', 'sweeps', 'time (s)');
  fprintf('|%s|%s|%s|%s|%s|%s|\n', repmat('-', 1, 26), repmat('-', 1, 7), ...
          repmat('-', 1, 14), repmat('-', 1, 9), repmat('-', 1, 8), repmat('-', 1, 10));
  for r = rows
    fprintf('| %-24s | %-5s | %12.1f | %6.2f%% | %6d | %8.3f |\n', r.method, r.cost, ...
            r.energy, 100 * r.right, r.sweeps, r.seconds);
  end
  fprintf('\n');
end

function print_time(info, what)
  t = info.time;
  % label_sweeps makes every sweep (its seconds count also under the one-sweep routine it
  % repeats, so that one is not listed); ThinColumns runs only with maxD > 1.
  kernels = {'label_sweeps', 'ThinColumns', 'label_energy', 'anchors_from_couplings', ...
             'assign_to_anchors', 'aggregate_costs', 'aggregate_couplings'};
  own = {'coarsening', 'other'};
  fprintf('time of %s: %.3f s in total\n', what, t.total);
  for k = 1:numel(kernels)
    fprintf('  %-22s %8.3f s  %5.1f%%\n', kernels{k}, t.(kernels{k}), ...
            100 * t.(kernels{k}) / t.total);
  end
  labels = {'driver: coarse problems', 'driver: the rest'};
  for k = 1:numel(own)
    fprintf('  %-22s %8.3f s  %5.1f%%\n', labels{k}, t.(own{k}), 100 * t.(own{k}) / t.total);
  end
end

% ---------------------------------------------------------------------------------------
% Pictures, with the host's own plotting on a figure that is never shown.
function f = hidden_figure(width, height)
  if exist('OCTAVE_VERSION', 'builtin')
    kits = available_graphics_toolkits();
    if any(strcmp(kits, 'gnuplot')) && ...
        (isempty(getenv('DISPLAY')) || ~any(strcmp(kits, graphics_toolkit())))
      warning('off', 'Octave:gnuplot-graphics');
      graphics_toolkit('gnuplot');               % the toolkit that draws without a display
    end
  end
  f = figure('visible', 'off', 'position', [0 0 width height], 'color', 'w');
end

function save_figure(f, file, width, height)
  if exist('OCTAVE_VERSION', 'builtin') && strcmp(graphics_toolkit(), 'gnuplot')
    state = warning('off', 'all');               % print warns that Ghostscript is missing
    print(f, file, '-dpngcairo', sprintf('-S%d,%d', width, height));
    warning(state);
  else
    set(f, 'paperunits', 'inches', 'paperposition', [0 0 width height] / 100);
    print(f, file, '-dpng', '-r100');
  end
  close(f);
end

function write_montage(file, images, titles, caption)
  width = 800; height = 240;
  f = hidden_figure(width, height);
  colormap(gray(256));
  for k = 1:numel(images)
    axes('position', [(k - 1) * 0.25 + 0.01, 0.12, 0.23, 0.77]);
    image(uint8(round(255 * images{k})));
    axis image off;
  end
  % Titles and caption on one invisible axes over the whole figure.
  axes('position', [0 0 1 1], 'visible', 'off');
  axis([0 1 0 1]);
  for k = 1:numel(titles)
    text((k - 0.5) * 0.25, 0.94, titles{k}, 'horizontalalignment', 'center', 'fontsize', 7);
  end
  text(0.5, 0.05, caption, 'horizontalalignment', 'center', 'fontsize', 6);
  save_figure(f, file, width, height);
end

function write_energy_plot(file, energies_icm, trace)
  % The driver's finest level against its sweeps so far: a drop without a sweep is the
  % correction carried down from the coarser levels.
  width = 640; height = 420;
  f = hidden_figure(width, height);
  plot(0:numel(energies_icm) - 1, energies_icm, '-o', trace(:, 2), trace(:, 3), '-s');
  xlabel('sweeps at the finest level');
  ylabel('Potts energy');
  legend('ICM from the per-pixel labels', 'multiscale driver, finest level');
  grid on;
  save_figure(f, file, width, height);
end
