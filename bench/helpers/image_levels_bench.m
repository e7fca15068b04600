function image_levels_bench(rounds)
  % IMAGE_LEVELS_BENCH Seconds of image_levels (4 levels) and of one multiscale_labeling
  % run on generated 286-by-489 colour and grey images, the median of ROUNDS runs
  % (default 3). Needs the routines and driver/ on the path.
  if nargin < 1
    rounds = 3;
  end
  for kind = {'smooth', 'regions'}
    img = bench_image(kind{1}, 286, 489);
    for channels = [3 1]
      if channels == 1
        im = mean(img, 3);
      else
        im = img;
      end
      t_levels = zeros(rounds, 1);
      for r = 1:rounds
        t = tic;
        [levels, l] = image_levels(im, 4);
        t_levels(r) = toc(t);
      end
      X = reshape(im, [], channels);
      sigma = sqrt(mean(mean((X - levels(l, :)) .^ 2)));
      U = image_unary_costs(im, levels, sigma);
      W = grid_couplings(size(im), 4, 1);
      t_driver = zeros(rounds, 1);
      for r = 1:rounds
        t = tic;
        multiscale_labeling(U, W, 'seed', 1);
        t_driver(r) = toc(t);
      end
      fprintf('%-8s C = %d: image_levels %7.3f s, multiscale_labeling %7.3f s\n', ...
              kind{1}, channels, median(t_levels), median(t_driver));
    end
  end
end
