function option_sweep(file, problem, variants, seeds)
  % OPTION_SWEEP The driver's options measured on one problem of the method benchmark.
  %   OPTION_SWEEP(FILE, PROBLEM, VARIANTS, SEEDS) reads the problem file FILE once and
  %   runs MULTISCALE_LABELING on it for every variant and seed: VARIANTS is a cell array
  %   of {name, options struct} pairs (V is added for a pair cost other than Potts), each
  %   run once per seed in SEEDS (the option seed; a variant under a non-random order runs
  %   once). It prints one line per run: "SWEEP", then tab-separated problem, variant,
  %   seed, energy, time (s), cycles made, the percentage of bad labels (empty without a
  %   truth) and the finest level's nodes over the coarsest level's, per cycle.
  [U, W, V, potts] = read_method_problem(file);
  for v = 1:size(variants, 1)
    options = variants{v, 2};
    if ~potts
      options.V = V;
    end
    runs = seeds;
    if isfield(options, 'order') && ~strcmp(options.order, 'random')
      runs = seeds(1);
    end
    for seed = runs
      options.seed = seed;
      t = tic;
      [l, info] = multiscale_labeling(U, W, options);
      elapsed = toc(t);
      bad = bad_labels([file '.truth'], l);
      coarsest = arrayfun(@(c) min([info.levels([info.levels.cycle] == c).nodes]), 1:info.cycles);
      printf('SWEEP\t%s\t%s\t%d\t%.17g\t%.4f\t%d\t%s\t%s\n', problem, variants{v, 1}, seed, ...
             info.energy, elapsed, info.cycles, sprintf('%.3f', bad), ...
             sprintf('%.0f ', size(U, 1) ./ coarsest));
      fflush(stdout);
    end
  end
end
