function multiscale_compare(n)
  % MULTISCALE_COMPARE Measures the design choices of MULTISCALE_LABELING.
  %   MULTISCALE_COMPARE(N) labels N-by-N noisy images (default N = 512) of two and of
  %   five labels with ICM and with the driver under several options (one cycle or
  %   several, hard aggregation or soft interpolation, visiting order, beta), and prints
  %   the energy, the fraction of pixels right and the time of each. It then times two
  %   ways of building the coarse couplings of a hard aggregation: the sum over the
  %   coupled pairs, as the driver does, and the Galerkin product P'*W*P.
  %
  %   Needs the routines and the driver on the path: build/octave (or build/matlab)
  %   holds both after the build.
  if nargin < 1
    n = 512;
  end
  variants = {'defaults', struct()
              'cycles 1', struct('cycles', 1)
              'cycles 8', struct('cycles', 8)
              'maxD 2', struct('maxD', 2)
              'maxD 3', struct('maxD', 3)
              'order natural', struct('order', 'natural')
              'beta 0.2', struct('beta', 0.2)
              'beta 0.4', struct('beta', 0.4)
              'beta 0.5', struct('beta', 0.5)};
  for L = [2 5]
    [U, W, truth] = noisy_image(n, L);
    [~, l0] = min(U, [], 2);
    t = tic;
    l = icm_sweeps(U, W, l0);
    fprintf('\n%d-by-%d, %d labels\n%-16s energy %12.1f  right %6.2f%%  %7.2f s\n', n, n, ...
            L, 'ICM', labeling_energy(U, W, l), 100 * mean(l == truth), toc(t));
    for k = 1:size(variants, 1)
      t = tic;
      [l, info] = multiscale_labeling(U, W, variants{k, 2});
      fprintf('%-16s energy %12.1f  right %6.2f%%  %7.2f s\n', variants{k, 1}, ...
              info.energy, 100 * mean(l == truth), toc(t));
    end
  end

  % The coarse couplings of one hard aggregation, two ways (median of 5 runs each).
  [~, W] = noisy_image(n, 2);
  N = n * n;
  nC = spdiags(1 ./ full(sum(W, 2)), 0, N, N) * W;
  anchors = find(SelectAnchors(nC, randperm(N), 0.3));
  [ci, fi] = find(ThinColumns(W(:, anchors).', 1));   % each node's strongest anchor
  aggregate = zeros(N, 1);
  aggregate(fi) = ci;
  aggregate(anchors) = 1:numel(anchors);
  Nc = numel(anchors);
  [ui, uj, uw] = find(triu(W, 1));
  times = zeros(5, 2);
  for r = 1:5
    t = tic;
    a = aggregate(ui); b = aggregate(uj); between = a ~= b;
    S = sparse(min(a(between), b(between)), max(a(between), b(between)), uw(between), Nc, Nc);
    Wc_sum = S + S.';
    times(r, 1) = toc(t);
    t = tic;
    P = sparse(1:N, aggregate, 1, N, Nc);
    Wc_product = P.' * W * P;
    Wc_product = Wc_product - spdiags(diag(Wc_product), 0, Nc, Nc);
    times(r, 2) = toc(t);
  end
  fprintf(['\ncoarse couplings of %d nodes from %d: sum over pairs %.3f s, ' ...
           'P''*W*P %.3f s (equal: %d)\n'], Nc, N, median(times(:, 1)), ...
          median(times(:, 2)), isequal(Wc_sum, Wc_product));
end

function [U, W, truth] = noisy_image(n, L)
  [x, y] = meshgrid(((1:n) - 0.5) / n);
  clean = ones(n, n);
  clean((x - 0.35) .^ 2 + (y - 0.4) .^ 2 < 0.23^2) = 2;
  clean(abs(x - 0.75) < 0.16 & abs(y - 0.27) < 0.18) = 3;
  clean(y > 1.17 - 0.8 * x) = 4;
  clean(abs(x - 0.31) < 0.12 & y > 0.74) = 5;
  clean = 1 + mod(clean - 1, L);               % two labels: regions alternate
  levels = linspace(0, 1, L);
  sigma = 0.35 * (levels(2) - levels(1)) / 0.25;
  randn('state', 1);
  noisy = levels(clean) + sigma * randn(n, n);
  U = (noisy(:) - levels) .^ 2 / (2 * sigma^2);
  W = grid_couplings([n n], 4, 1);
  truth = clean(:);
end
