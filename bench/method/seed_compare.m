function seed_compare(file, problem, seeds)
  % SEED_COMPARE The driver's energies under 'random' over several seeds, with the visiting
  % orders drawn natively (MULTISCALE_LABELING) and with Octave's randperm (the interpreted
  % driver of the tests, INTERPRETED_MULTISCALE_LABELING, as the driver drew them before),
  % on one problem file of the method benchmark (mslabel_method_bench generate). Prints one
  % line: the problem, the seeds, the mean and standard deviation of each energy, and
  % Welch's t of the difference (native less randperm, in standard errors: below 2, the
  % native orders are no worse at about the 5% level).
  [U, W, V, potts] = read_method_problem(file);
  options = struct();
  if ~potts
    options.V = V;
  end
  native = zeros(numel(seeds), 1);
  former = zeros(numel(seeds), 1);
  for k = 1:numel(seeds)
    options.seed = seeds(k);
    [~, info] = multiscale_labeling(U, W, options);
    native(k) = info.energy;
    [~, info] = interpreted_multiscale_labeling(U, W, options);
    former(k) = info.energy;
  end
  se = sqrt(var(native) / numel(native) + var(former) / numel(former));
  t = (mean(native) - mean(former)) / max(se, eps);
  printf('%s\tseeds=%d\trandperm=%.6g\tsd=%.4g\tnative=%.6g\tsd=%.4g\tdiff=%+.4f%%\tt=%+.2f\n', ...
         problem, numel(seeds), mean(former), std(former), mean(native), std(native), ...
         100 * (mean(native) - mean(former)) / mean(former), t);
end
