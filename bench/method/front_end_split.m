function front_end_split(files, repeats)
  % FRONT_END_SPLIT The front end's share of a multiscale_labeling run.
  %   FRONT_END_SPLIT(FILES, REPEATS) reads each problem file of the method benchmark
  %   (mslabel_method_bench generate NAME FILE) and prints, best of REPEATS (default 3):
  %   the time of MULTISCALE_LABELING at its defaults, of its one MULTISCALE_RUN call made
  %   alone with the same settings, and of that call's timed parts (the sum of its seconds
  %   output). The first less the second is the front end's own code; the second less the
  %   third the core's work outside its timed phases. Needs build/octave and driver/ on the
  %   path.
  if nargin < 2
    repeats = 3;
  end
  for k = 1:numel(files)
    [U, W, V, potts] = read_method_problem(files{k});
    if potts
      V = [];
    end
    options = struct();
    if ~isempty(V)
      options.V = V;
    end
    % multiscale_labeling's settings at its defaults (see its call of multiscale_run).
    settings = [0 0.3 1 0 0 100 30 50 50 2 50 50 4 0 0 0 0 0 1];
    best = Inf(1, 3);
    for r = 1:repeats
      t = tic;
      multiscale_labeling(U, W, options);
      whole = toc(t);
      t = tic;
      [~, ~, ~, ~, seconds] = multiscale_run(U, V, W, [], [], settings);
      call = toc(t);
      best = min(best, [whole, call, sum(seconds)]);
    end
    [~, name] = fileparts(files{k});
    printf(['%s: multiscale_labeling %.3f s, its multiscale_run %.3f s (timed parts %.3f): ' ...
            'front end %.3f s (%.1f%%), core outside its timed parts %.3f s (%.1f%%)\n'], ...
           name, best(1), best(2), best(3), best(1) - best(2), ...
           100 * (best(1) - best(2)) / best(1), best(2) - best(3), 100 * (best(2) - best(3)) / best(1));
  end
end
