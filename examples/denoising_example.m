function results = denoising_example(out_dir, n)
  % DENOISING_EXAMPLE A noisy grey image restored on 256 grey levels with a truncated
  % quadratic prior, by ICM and by the multiscale method.
  %   RESULTS = DENOISING_EXAMPLE(OUT_DIR, N) makes an N-by-N image (default N = 96) of
  %   256 grey levels: a shaded background, a bright disc and a shaded bar, with
  %   Gaussian noise of sigma 0.1 (25.5 grey levels); labels it with the 256 levels
  %   (0:255)'/255:
  %     unary costs   IMAGE_UNARY_COSTS(NOISY, LEVELS, 0.1): (x - level)^2 / (2 sigma^2);
  %     pair costs    PAIR_COST_MATRIX('truncated quadratic', 256, 'truncation', 30^2,
  %                   'weight', 8 / (2 * (255 * sigma)^2)): neighbours k grey levels
  %                   apart pay 8 times what a pixel pays for being k grey levels off its
  %                   level, up to k = 30 (about 1.2 sigma), so that an edge costs no more
  %                   than a step of 30;
  %     couplings     GRID_COUPLINGS(SIZE, 4, 1), the weight being in V;
  %   then takes each pixel's least cost (the noisy image, rounded to a level), runs
  %   ICM_SWEEPS from it, and MULTISCALE_LABELING. It prints each one's mean absolute
  %   error against the clean image (in grey levels) and its energy with the two parts,
  %   and writes into OUT_DIR (default '.') denoising_example.png: clean, noisy, ICM,
  %   multiscale. RESULTS is a struct of the clean and noisy images, the two restored
  %   ones, the errors and the energies.
  %
  %   With a convex-like prior over many labels ICM already does well (each pixel moves
  %   to its best level in one step); the multiscale method ends at a lower energy and a
  %   slightly lower error here. A larger truncation (a prior closer to a plain quadratic)
  %   lowers the energy further but blurs the edges: lower energy is better only when the
  %   model fits the image.
  %
  %   Needs the routines and the driver on the path (the package, the archive's folder,
  %   or build/octave or build/matlab after the build).
  if nargin < 1
    out_dir = '.';
  end
  if nargin < 2
    n = 96;
  end
  sigma = 0.1;
  clean = make_image(n);
  randn('state', 1);
  noisy = clean + sigma * randn(n);
  levels = (0:255)' / 255;

  U = image_unary_costs(noisy, levels, sigma);
  V = pair_cost_matrix('truncated quadratic', 256, 'truncation', 30 ^ 2, ...
                       'weight', 8 / (2 * (255 * sigma) ^ 2));
  W = grid_couplings([n n], 4, 1);

  [~, l_pixel] = min(U, [], 2);
  l_icm = icm_sweeps(U, W, l_pixel, Inf, V);
  [l_multi, info] = multiscale_labeling(U, W, 'V', V, 'seed', 1);

  maps = {l_pixel, l_icm, l_multi};
  names = {'noisy (per-pixel level)', 'ICM', 'multiscale'};
  err = zeros(1, 3);
  energy = zeros(3, 3);
  fprintf('%d-by-%d image of 256 grey levels, noise sigma %.2f (%.1f grey levels)\n', n, n, ...
          sigma, 255 * sigma);
  fprintf('%-24s %11s %12s %12s %12s\n', 'method', 'mean error', 'energy', 'data', 'pair');
  for k = 1:3
    err(k) = 255 * mean(abs(levels(maps{k}) - clean(:)));
    [energy(k, 1), energy(k, 2), energy(k, 3)] = labeling_energy(U, W, maps{k}, V);
    fprintf('%-24s %11.2f %12.1f %12.1f %12.1f\n', names{k}, err(k), energy(k, :));
  end
  fprintf('(mean absolute error against the clean image, in grey levels; multiscale: %d cycles)\n', ...
          info.cycles);

  file = fullfile(out_dir, 'denoising_example.png');
  gap = ones(n, 4);
  icm = labels_to_image(l_icm, [n n], levels);
  multi = labels_to_image(l_multi, [n n], levels);
  imwrite([clean, gap, min(max(noisy, 0), 1), gap, icm, gap, multi], file);
  fprintf('wrote %s (clean, noisy, ICM, multiscale)\n', file);
  results = struct('clean', clean, 'noisy', noisy, 'icm', icm, 'multiscale', multi, ...
                   'errorNoisy', err(1), 'errorIcm', err(2), 'errorMultiscale', err(3), ...
                   'energies', energy);
end

% An N-by-N image on the 256 grey levels: a background shaded from left to right, a
% bright disc, and a bar shaded from top to bottom.
function clean = make_image(n)
  [x, y] = meshgrid(((1:n) - 0.5) / n);
  clean = 0.25 + 0.35 * x;
  clean((x - 0.4) .^ 2 + (y - 0.45) .^ 2 < 0.2 ^ 2) = 0.85;
  bar = abs(x - 0.75) < 0.12 & abs(y - 0.7) < 0.2;
  clean(bar) = 0.1 + 0.3 * y(bar);
  clean = round(255 * clean) / 255;
end
