function options_table(rounds)
  % OPTIONS_TABLE The effect of beta and of the coupling weight LAMBDA on
  % multiscale_labeling, on the generated 286-by-489 'regions' colour image (BENCH_IMAGE,
  % noise 0.25): k = 4 levels by image_levels, sigma estimated as in the segmentation
  % example, 4-connected Potts couplings. Prints for each beta (LAMBDA = 1) and for each
  % LAMBDA (beta 0.3), for other seeds of the random visiting orders (beta 0.3, LAMBDA =
  % 1) and for ICM alone (maxLevels 1, LAMBDA = 1), the energy, the cycles, the median seconds of ROUNDS runs (default
  % 3) and the fraction of pixels in their true region. Needs the routines and driver/ on
  % the path.
  if nargin < 1
    rounds = 3;
  end
  [img, region] = bench_image('regions', 286, 489, 0.25);
  [levels, l_pixel] = image_levels(img, 4);
  X = reshape(img, [], 3);
  sigma = sqrt(mean(mean((X - levels(l_pixel, :)) .^ 2)));
  U = image_unary_costs(img, levels, sigma);
  % Each class stands for the region whose pixels it holds most of.
  class_region = zeros(4, 1);
  for c = 1:4
    class_region(c) = mode(region(l_pixel == c));
  end
  fprintf('sigma %.3f; per-pixel labels: %.2f%% right, energy (lambda 1) %.1f\n', sigma, ...
          100 * mean(class_region(l_pixel) == region(:)), ...
          labeling_energy(U, grid_couplings(size(img), 4, 1), l_pixel));
  fprintf('%-7s %-7s %-5s %12s %7s %9s %8s\n', 'beta', 'lambda', 'seed', 'energy', 'cycles', ...
          'seconds', 'right');
  % beta, LAMBDA, seed; beta NaN: ICM alone.
  settings = [NaN 1 1; 0.2 1 1; 0.25 1 1; 0.3 1 1; 0.4 1 1; 0.5 1 1; 0.3 1 2; 0.3 1 3; ...
              0.3 1 4; 0.3 0.5 1; 0.3 1.5 1; 0.3 2 1; 0.3 3 1; 0.3 4 1];
  for s = 1:rows(settings)
    W = grid_couplings(size(img), 4, settings(s, 2));
    seconds = zeros(rounds, 1);
    for r = 1:rounds
      t = tic;
      if isnan(settings(s, 1))                     % ICM alone
        [l, info] = multiscale_labeling(U, W, 'maxLevels', 1);
      else
        [l, info] = multiscale_labeling(U, W, 'beta', settings(s, 1), 'seed', settings(s, 3));
      end
      seconds(r) = toc(t);
    end
    fprintf('%-7.2f %-7.1f %-5d %12.1f %7d %9.2f %7.2f%%\n', settings(s, 1), settings(s, 2), ...
            settings(s, 3), info.energy, info.cycles, median(seconds), 100 * mean(class_region(l) == region(:)));
  end
end
