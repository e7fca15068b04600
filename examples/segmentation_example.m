function results = segmentation_example(out_dir, n)
  % SEGMENTATION_EXAMPLE Segments a noisy colour image: into k classes, and a foreground.
  %   RESULTS = SEGMENTATION_EXAMPLE(OUT_DIR, N) makes an N-by-N colour image (default
  %   N = 128) of three regions (a dark blue background, a green bar and an orange disc)
  %   with Gaussian noise on every channel, and segments it twice with MULTISCALE_LABELING:
  %     1. into k = 3 classes: the colour levels by IMAGE_LEVELS (k-means), the unary
  %        costs by IMAGE_UNARY_COSTS with sigma estimated from the image, 4-connected
  %        Potts couplings of weight 1;
  %     2. a foreground (the class of the pixel the user points at, here the disc's
  %        centre) against its background (every other class): a pixel's background cost
  %        is its least cost over the other classes, and the couplings are
  %        contrast-sensitive (GRID_COUPLINGS with the image), so that the boundary
  %        follows the colour edges.
  %   It prints what it did and the fraction of pixels right, and writes into OUT_DIR
  %   (default '.') segmentation_example.png: the noisy image, the per-pixel classes, the
  %   k classes in their colour levels, and the foreground's boundary over the image.
  %   RESULTS is a struct with the levels, sigma, the labels and the fractions right.
  %
  %   Needs the routines and the driver on the path (the package, the archive's folder,
  %   or build/octave or build/matlab after the build).
  if nargin < 1
    out_dir = '.';
  end
  if nargin < 2
    n = 128;
  end
  [img, truth, colours] = make_image(n);
  sz = [n n];

  % 1. k classes. The noise is estimated as the spread of the pixels about their nearest
  % level, per channel: the costs are then in units of the noise, and a coupling weight
  % near 1 (see help image_unary_costs) smooths without eating the regions.
  k = 3;
  [levels, l_pixel] = image_levels(img, k);
  X = reshape(img, [], 3);
  sigma = sqrt(mean(mean((X - levels(l_pixel, :)) .^ 2)));
  U = image_unary_costs(img, levels, sigma);
  W = grid_couplings(sz, 4, 1);
  [l_classes, info] = multiscale_labeling(U, W, 'seed', 1);
  class_truth = nearest_colour(levels, colours);     % the true region each class stands for
  right_pixel = mean(class_truth(l_pixel) == truth);
  right_classes = mean(class_truth(l_classes) == truth);
  fprintf('%d-by-%d colour image, %d classes; levels by k-means:\n', n, n, k);
  fprintf('  class %d: [%.2f %.2f %.2f]\n', [1:k; levels.']);
  fprintf('sigma (the noise, estimated) %.3f; coupling weight 1\n', sigma);
  fprintf('per-pixel classes: %6.2f%% right\n', 100 * right_pixel);
  fprintf('multiscale:        %6.2f%% right, energy %.1f (per-pixel %.1f), %d cycles\n', ...
          100 * right_classes, info.energy, info.energyStart, info.cycles);

  % 2. Foreground and background, two labels: label 2 the foreground.
  centre = sub2ind(sz, round(0.4 * n), round(0.35 * n));   % a pixel of the object
  fg_class = l_classes(centre);
  others = setdiff(1:k, fg_class);
  U2 = [min(U(:, others), [], 2), U(:, fg_class)];
  % Contrast-sensitive couplings: weight 2 inside a region, falling where the colour
  % changes by much more than the noise between two neighbours (sqrt(2)*sigma per channel).
  W2 = grid_couplings(sz, 8, 2, img, 2 * sigma);
  l_fg = multiscale_labeling(U2, W2, struct('seed', 1));
  mask = labels_to_image(l_fg, sz) == 2;
  fg_truth = reshape(truth == class_truth(fg_class), sz);
  right_fg = mean(mask(:) == fg_truth(:));
  fprintf('foreground (class %d) against background: %.2f%% of the pixels right, %d in the foreground\n', ...
          fg_class, 100 * right_fg, nnz(mask));

  file = fullfile(out_dir, 'segmentation_example.png');
  write_pictures(file, {img, labels_to_image(l_pixel, size(img), levels), ...
                 labels_to_image(l_classes, size(img), levels), outline(img, mask)}, ...
                 {'noisy', 'per pixel', sprintf('%d classes', k), 'foreground'});
  fprintf('wrote %s\n', file);
  results = struct('levels', levels, 'sigma', sigma, 'classes', l_classes, ...
                   'foreground', mask, 'rightPerPixel', right_pixel, ...
                   'rightClasses', right_classes, 'rightForeground', right_fg);
end

% An N-by-N colour image of three regions and noise (fixed seed); truth holds each
% pixel's region, colours the regions' colours (one row each).
function [img, truth, colours] = make_image(n)
  colours = [0.10 0.15 0.50      % background: dark blue
             0.20 0.65 0.25      % a bar: green
             0.95 0.65 0.20];    % a disc: orange
  [x, y] = meshgrid(((1:n) - 0.5) / n);
  truth = ones(n * n, 1);
  truth(abs(x(:) - 0.72) < 0.14 & abs(y(:) - 0.5) < 0.4) = 2;
  truth((x(:) - 0.35) .^ 2 + (y(:) - 0.4) .^ 2 < 0.25 ^ 2) = 3;
  randn('state', 1);
  img = reshape(colours(truth, :), n, n, 3) + 0.25 * randn(n, n, 3);
end

function nearest = nearest_colour(levels, colours)
  nearest = zeros(size(levels, 1), 1);
  for a = 1:size(levels, 1)
    [~, nearest(a)] = min(sum((colours - levels(a, :)) .^ 2, 2));
  end
end

% The image with the foreground's boundary pixels (foreground pixels with a background
% neighbour) in red.
function out = outline(img, mask)
  inside = mask;
  inside(2:end, :) = inside(2:end, :) & mask(1:end - 1, :);
  inside(1:end - 1, :) = inside(1:end - 1, :) & mask(2:end, :);
  inside(:, 2:end) = inside(:, 2:end) & mask(:, 1:end - 1);
  inside(:, 1:end - 1) = inside(:, 1:end - 1) & mask(:, 2:end);
  edge = mask & ~inside;
  out = min(max(img, 0), 1);
  red = [1 0 0];
  for c = 1:3
    channel = out(:, :, c);
    channel(edge) = red(c);
    out(:, :, c) = channel;
  end
end

% ---------------------------------------------------------------------------------------
% The pictures, with the host's own plotting on a figure that is never shown.
function write_pictures(file, images, titles)
  width = 800; height = 230;
  if exist('OCTAVE_VERSION', 'builtin')
    kits = available_graphics_toolkits();
    if any(strcmp(kits, 'gnuplot')) && ...
        (isempty(getenv('DISPLAY')) || ~any(strcmp(kits, graphics_toolkit())))
      warning('off', 'Octave:gnuplot-graphics');
      graphics_toolkit('gnuplot');               % the toolkit that draws without a display
    end
  end
  f = figure('visible', 'off', 'position', [0 0 width height], 'color', 'w');
  for k = 1:numel(images)
    axes('position', [(k - 1) * 0.25 + 0.01, 0.04, 0.23, 0.82]);
    image(min(max(images{k}, 0), 1));
    axis image off;
  end
  axes('position', [0 0 1 1], 'visible', 'off');
  axis([0 1 0 1]);
  for k = 1:numel(titles)
    text((k - 0.5) * 0.25, 0.93, titles{k}, 'horizontalalignment', 'center', 'fontsize', 7);
  end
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
