function results = stereo_example(out_dir, n)
  % STEREO_EXAMPLE Disparities of a random-dot stereo pair, by ICM and by the multiscale
  % method.
  %   RESULTS = STEREO_EXAMPLE(OUT_DIR, N) makes a rectified random-dot pair of N rows
  %   (default 96) and 4N/3 columns with a known disparity map (a background at
  %   disparity 2, a disc at 6, a square at 10), Gaussian noise of 0.1 on both images,
  %   and labels the disparities 0 to 11:
  %     unary costs   STEREO_UNARY_COSTS(LEFT, RIGHT, 0:11, 'truncation', 1), absolute
  %                   differences, matches outside the right image at its border column;
  %     pair costs    PAIR_COST_MATRIX('truncated linear', 12, 'truncation', 2): a step of
  %                   one disparity costs 1, a depth edge at most 2;
  %     couplings     GRID_COUPLINGS(SIZE, 4, 0.2), weight 0.2 in the units of the costs
  %                   (a dot of one image against a background pixel of the other costs
  %                   about 1);
  %   then takes each pixel's least cost, runs ICM_SWEEPS from it, and MULTISCALE_LABELING.
  %   It prints each one's bad pixels (disparity more than 1 from the truth, counted over
  %   the pixels whose match lies inside the right image) and energy with its two parts,
  %   and writes into OUT_DIR (default '.') stereo_example.png: the left image, the true
  %   disparities, the per-pixel least cost, ICM and the multiscale result (disparities
  %   0 to 11 as black to white). RESULTS is a struct of the truth, the three disparity
  %   maps, the fractions of bad pixels and the energies.
  %
  %   A random-dot pair is hard for a per-pixel choice (a wrong shift matches half of the
  %   dots), and ICM, which changes one pixel at a time, stays close to it; the
  %   multiscale method moves whole regions at its coarse levels.
  %
  %   Needs the routines and the driver on the path (the package, the archive's folder,
  %   or build/octave or build/matlab after the build).
  if nargin < 1
    out_dir = '.';
  end
  if nargin < 2
    n = 96;
  end
  rows = n;
  cols = round(4 * n / 3);
  disparities = (0:11)';
  [left, right, truth] = make_pair(rows, cols);
  % The pixels of the left image whose match lies inside the right image.
  scored = (1:cols) - truth > 0;
  scored = scored(:);

  U = stereo_unary_costs(left, right, disparities, 'truncation', 1);
  V = pair_cost_matrix('truncated linear', numel(disparities), 'truncation', 2);
  W = grid_couplings([rows cols], 4, 0.2);

  [~, l_pixel] = min(U, [], 2);
  l_icm = icm_sweeps(U, W, l_pixel, Inf, V);
  [l_multi, info] = multiscale_labeling(U, W, 'V', V, 'seed', 1);

  maps = {l_pixel, l_icm, l_multi};
  names = {'per-pixel least cost', 'ICM', 'multiscale'};
  bad = zeros(1, 3);
  energy = zeros(3, 3);
  fprintf('%d-by-%d random-dot pair, disparities 0 to %d, noise 0.1\n', rows, cols, ...
          disparities(end));
  fprintf('%-22s %9s %12s %12s %12s\n', 'method', 'bad', 'energy', 'data', 'pair');
  for k = 1:3
    d = disparities(maps{k});
    bad(k) = mean(abs(d(scored) - truth(scored)) > 1);
    [energy(k, 1), energy(k, 2), energy(k, 3)] = labeling_energy(U, W, maps{k}, V);
    fprintf('%-22s %8.2f%% %12.1f %12.1f %12.1f\n', names{k}, 100 * bad(k), energy(k, :));
  end
  fprintf('(bad: disparity more than 1 from the truth; multiscale: %d cycles)\n', info.cycles);

  file = fullfile(out_dir, 'stereo_example.png');
  scale = @(l) reshape(disparities(l), rows, cols) / disparities(end);
  gap = ones(rows, 4);
  imwrite([min(max(left, 0), 1), gap, truth / disparities(end), gap, scale(l_pixel), gap, ...
           scale(l_icm), gap, scale(l_multi)], file);
  fprintf('wrote %s (left image, truth, per pixel, ICM, multiscale)\n', file);
  results = struct('truth', truth, 'perPixel', scale(l_pixel) * disparities(end), ...
                   'icm', scale(l_icm) * disparities(end), ...
                   'multiscale', scale(l_multi) * disparities(end), ...
                   'badPerPixel', bad(1), 'badIcm', bad(2), 'badMultiscale', bad(3), ...
                   'energies', energy);
end

% A rectified random-dot pair (fixed seed): the right image random black and white dots,
% the left image the right one seen with the disparity map TRUTH (left(r, c) =
% right(r, c - truth(r, c))), fresh dots where that falls outside, and noise on both.
function [left, right, truth] = make_pair(rows, cols)
  rand('state', 1);
  randn('state', 1);
  [x, y] = meshgrid(((1:cols) - 0.5) / cols, ((1:rows) - 0.5) / rows);
  truth = 2 * ones(rows, cols);
  truth((x - 0.35) .^ 2 + (y - 0.5) .^ 2 < 0.22 ^ 2) = 6;
  truth(abs(x - 0.72) < 0.15 & abs(y - 0.45) < 0.25) = 10;
  right = double(rand(rows, cols) > 0.5);
  left = double(rand(rows, cols) > 0.5);
  [r, c] = ndgrid(1:rows, 1:cols);
  source = c - truth;
  inside = source >= 1;
  left(inside) = right(sub2ind([rows cols], r(inside), source(inside)));
  left = left + 0.1 * randn(rows, cols);
  right = right + 0.1 * randn(rows, cols);
end
