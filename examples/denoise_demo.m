function labels = denoise_demo(png_file)
  % DENOISE_DEMO Cleans a noisy labelled image by repeated uniform_label_sweep calls.
  %   LABELS = DENOISE_DEMO(PNG_FILE) makes a small synthetic image of four regions, adds
  %   Gaussian noise to its grey levels, and restores the labels by iterated conditional
  %   modes under a Potts prior: one uniform_label_sweep call per sweep, until no label
  %   changes. It prints the Potts energy after each sweep and writes the clean, noisy and
  %   cleaned images side by side to PNG_FILE (default 'denoise_demo.png').
  %
  %   Needs uniform_label_sweep on the path (build/octave for Octave, build/matlab for
  %   MATLAB).
  if nargin < 1
    png_file = 'denoise_demo.png';
  end

  % The clean image: four labels, each with its grey level.
  rows = 96; cols = 128;
  [x, y] = meshgrid(1:cols, 1:rows);
  clean = ones(rows, cols);                                   % background
  clean((x - 40).^2 + (y - 48).^2 < 28^2) = 2;                % a disc
  clean(abs(x - 95) < 20 & abs(y - 30) < 18) = 3;             % a square
  clean(y > 100 - 0.45 * x & x > 60) = 4;                    % a wedge
  levels = [0.1 0.4 0.7 0.95];
  L = numel(levels);
  N = rows * cols;

  % The observation: grey levels with Gaussian noise, from a fixed seed.
  sigma = 0.2;
  randn('state', 42);
  noisy = levels(clean) + sigma * randn(rows, cols);

  % Unary costs, one row per node: the negative log-likelihood of each label's grey level.
  U = (noisy(:) - levels) .^ 2 / (2 * sigma^2);

  % Potts coupling between 4-neighbours, symmetric, with weight beta.
  beta = 2;
  index = reshape(1:N, rows, cols);
  right = [reshape(index(:, 1:end-1), [], 1), reshape(index(:, 2:end), [], 1)];
  down = [reshape(index(1:end-1, :), [], 1), reshape(index(2:end, :), [], 1)];
  edges = [right; down];
  W = sparse([edges(:, 1); edges(:, 2)], [edges(:, 2); edges(:, 1)], beta, N, N);

  % Start from the labels of least unary cost, then sweep until nothing changes.
  [~, labels] = min(U, [], 2);
  labels = double(labels);
  printf_line('start', potts_energy(U, edges, beta, labels), mean(labels ~= clean(:)));
  for sweep = 1:100
    next = uniform_label_sweep(U, W, labels);
    changed = nnz(next ~= labels);
    labels = next;
    printf_line(sprintf('sweep %d (%d changed)', sweep, changed), ...
                potts_energy(U, edges, beta, labels), mean(labels ~= clean(:)));
    if changed == 0
      break;
    end
  end

  % Clean, noisy and cleaned images side by side, each enlarged three times.
  cleaned = reshape(labels, rows, cols);
  gap = ones(rows, 4);
  picture = [levels(clean), gap, min(max(noisy, 0), 1), gap, levels(cleaned)];
  picture = kron(picture, ones(3));
  imwrite(uint8(round(255 * picture)), png_file);
  fprintf('wrote %s (clean | noisy | cleaned)\n', png_file);
end

function e = potts_energy(U, edges, beta, labels)
  % The Potts energy: unary costs of the chosen labels plus beta for every edge whose two
  % nodes disagree.
  unary = U(sub2ind(size(U), (1:size(U, 1))', labels));
  e = sum(unary) + beta * nnz(labels(edges(:, 1)) ~= labels(edges(:, 2)));
end

function printf_line(what, energy, error_rate)
  fprintf('%-22s Potts energy %12.3f   wrong labels %5.2f%%\n', what, energy, 100 * error_rate);
end
