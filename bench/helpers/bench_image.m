function [img, region] = bench_image(kind, rows, cols, noise)
  % BENCH_IMAGE A generated ROWS-by-COLS colour image (fixed seed) and, for 'regions', each
  % pixel's region (1 to 4).
  %   'smooth'   each channel a sum of slow waves plus Gaussian noise of 0.05: a continuum
  %              of colours, like a photo's (k-means takes many rounds on it);
  %   'regions'  four flat colours (a background, a bar, a disc and a square) plus
  %              Gaussian noise of NOISE (default 0.1) on every channel.
  if nargin < 4
    noise = 0.1;
  end
  rand('state', 7); randn('state', 7);
  [x, y] = meshgrid(linspace(0, 1, cols), linspace(0, 1, rows));
  region = [];
  if strcmp(kind, 'smooth')
    img = cat(3, 0.5 + 0.3 * sin(5 * x + 2 * y), 0.5 + 0.3 * cos(3 * x - 4 * y), ...
              0.5 + 0.2 * sin(7 * x .* y));
    img = img + 0.05 * randn(size(img));
  else
    colours = [0.1 0.15 0.5; 0.2 0.65 0.25; 0.95 0.65 0.2; 0.8 0.8 0.8];
    region = ones(rows, cols);
    region(abs(y - 0.7) < 0.1) = 2;
    region((x - 0.35) .^ 2 + (y - 0.4) .^ 2 < 0.04) = 3;
    region(abs(x - 0.8) < 0.1 & abs(y - 0.3) < 0.15) = 4;
    img = reshape(colours(region, :), rows, cols, 3) + noise * randn(rows, cols, 3);
  end
end
