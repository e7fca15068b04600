function weight_table(lambdas)
  % WEIGHT_TABLE How the coupling weight LAMBDA acts on photographs, and a rule for it.
  %   On the photographs of Debian's python3-skimage (camera, grey 512 by 512; coffee and
  %   chelsea, colour), when installed, and on the project's generated 'smooth' image
  %   (BENCH_IMAGE), each with k = 4 and 8 levels by IMAGE_LEVELS and sigma estimated as
  %   the README says (the RMS distance of the pixels to their nearest level), 4-connected
  %   Potts couplings of each weight in LAMBDAS (default 0.25 to 4) times the median gap
  %   g (each pixel's second-least minus least unary cost), and of the weights 1 and 2,
  %   it prints:
  %     moved    pixels whose multiscale label differs from their per-pixel label
  %     ICM/ms   pixels on which ICM (from the per-pixel labels) and the driver differ
  %     lone     pixels with no 4-neighbour of their label, in the driver's result
  %     pair     EPAIR / EDATA of the driver's result (LABELING_ENERGY's parts)
  %     right n  with Gaussian noise of 0.1 added to the image (its levels, sigma and
  %              gap, g n, estimated again from the noisy one, the weight the same
  %              multiple of g n), the pixels given the level that the clean image's
  %              pixel is nearest to
  %   Needs the routines and driver/ on the path; about four minutes.
  if nargin < 1
    lambdas = [0.25 0.5 1 2 4];
  end
  folder = '/usr/lib/python3/dist-packages/skimage/data';
  names = {'camera', 'coffee', 'chelsea'};
  images = {};
  for k = 1:numel(names)
    file = fullfile(folder, [names{k} '.png']);
    if exist(file, 'file')
      state = warning('off', 'all');                 % an sRGB profile warning
      images(end + 1, :) = {names{k}, imread(file)};
      warning(state);
    end
  end
  if isempty(images)
    fprintf('no photographs in %s (apt-get install python3-skimage); the generated image only\n', folder);
  end
  images(end + 1, :) = {'generated smooth', bench_image('smooth', 286, 489)};
  randn('state', 11);
  fprintf('%-17s %2s %6s %6s %6s | %6s %7s %7s | %7s %7s %7s %6s | %7s\n', 'image', 'k', ...
          'sigma', 'g', 'g n', 'rule', 'lambda', 'lambda n', 'moved', 'ICM/ms', 'lone', ...
          'pair', 'right n');
  for m = 1:rows(images)
    clean = images{m, 2};
    if isinteger(clean)
      clean = double(clean) / 255;
    end
    noisy = clean + 0.1 * randn(size(clean));
    for k = [4 8]
      [U, sigma, gap, l0] = problem(clean, k);
      [Un, ~, gapn] = problem(noisy, k);
      % The level each clean pixel is nearest to, among the noisy image's levels.
      truth = nearest(reshape(clean, [], size(clean, 3)), image_levels(noisy, k));
      % LAMBDA a multiple of the gap, or (rule NaN) the same absolute weight for both.
      settings = [lambdas(:), lambdas(:) * gap, lambdas(:) * gapn; NaN 1 1; NaN 2 2];
      for s = 1:rows(settings)
        W = grid_couplings(size(clean), 4, settings(s, 2));
        l = multiscale_labeling(U, W, 'seed', 1);
        li = icm_sweeps(U, W, l0, 50);
        [~, data, pair] = labeling_energy(U, W, l);
        ln = multiscale_labeling(Un, grid_couplings(size(clean), 4, settings(s, 3)), 'seed', 1);
        rule = sprintf('%g g', settings(s, 1));
        if isnan(settings(s, 1))
          rule = '-';
        end
        fprintf('%-17s %2d %6.3f %6.2f %6.2f | %6s %7.2f %7.2f | %6.2f%% %6.2f%% %6.2f%% %6.3f | %6.2f%%\n', ...
                images{m, 1}, k, sigma, gap, gapn, rule, settings(s, 2), settings(s, 3), ...
                100 * mean(l ~= l0), 100 * mean(l ~= li), 100 * lone(l, size(clean)), ...
                pair / data, 100 * mean(ln == truth));
      end
    end
  end
end

function [U, sigma, gap, l0] = problem(img, k)
  [levels, l0] = image_levels(img, k);
  X = reshape(img, [], size(img, 3));
  sigma = sqrt(mean(mean((X - levels(l0, :)) .^ 2)));
  U = image_unary_costs(img, levels, sigma);
  sorted = sort(U, 2);
  gap = median(sorted(:, 2) - sorted(:, 1));
end

function l = nearest(X, levels)
  d = zeros(rows(X), rows(levels));
  for c = 1:columns(X)
    d = d + (X(:, c) - levels(:, c).') .^ 2;
  end
  [~, l] = min(d, [], 2);
end

% The fraction of pixels none of whose 4-neighbours has their label.
function f = lone(l, sz)
  m = reshape(l, sz(1), sz(2));
  same = false(size(m));
  same(2:end, :) = same(2:end, :) | m(2:end, :) == m(1:end - 1, :);
  same(1:end - 1, :) = same(1:end - 1, :) | m(1:end - 1, :) == m(2:end, :);
  same(:, 2:end) = same(:, 2:end) | m(:, 2:end) == m(:, 1:end - 1);
  same(:, 1:end - 1) = same(:, 1:end - 1) | m(:, 1:end - 1) == m(:, 2:end);
  f = mean(~same(:));
end
