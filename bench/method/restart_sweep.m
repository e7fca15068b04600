function restart_sweep(file, problem, options, restarts, seeds)
  % RESTART_SWEEP Runs that go on from a run's result, measured on one problem.
  %   RESTART_SWEEP(FILE, PROBLEM, OPTIONS, RESTARTS, SEEDS) runs MULTISCALE_LABELING
  %   with OPTIONS from each seed in SEEDS, then RESTARTS times more, each from the last
  %   result (init) with the next seed, once with resume false and once with resume true.
  %   It prints one line per run: "RESTART", then tab-separated problem, resume (-: the
  %   first run), seed, restart number, energy, time (s) and cycles made.
  [U, W, V, potts] = read_method_problem(file);
  if ~potts
    options.V = V;
  end
  for seed = seeds
    options.seed = seed;
    t = tic;
    [l0, info] = multiscale_labeling(U, W, options);
    printf('RESTART\t%s\t-\t%d\t0\t%.17g\t%.4f\t%d\n', problem, seed, info.energy, toc(t), info.cycles);
    for resume = [false true]
      l = l0;
      for r = 1:restarts
        o = options;
        o.seed = seed + 1000 * r;
        o.init = l;
        o.resume = resume;
        t = tic;
        [l, info] = multiscale_labeling(U, W, o);
        printf('RESTART\t%s\t%d\t%d\t%d\t%.17g\t%.4f\t%d\n', problem, resume, seed, r, info.energy, ...
               toc(t), info.cycles);
      end
    end
    fflush(stdout);
  end
end
