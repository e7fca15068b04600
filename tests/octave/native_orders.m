function orders = native_orders(U, W, options)
  % NATIVE_ORDERS The visiting orders that MULTISCALE_LABELING(U, W, OPTIONS) draws under
  % 'random', one after another in a column (MULTISCALE_RUN's ORDERS output), for a
  % reference given the same orders (its option drawnOrders). OPTIONS is a struct of the
  % driver's options; those not given take the driver's defaults.
  o = struct('beta', 0.3, 'maxD', 1, 'seed', 0, 'minNodes', 100, 'maxLevels', 30, ...
             'sweeps', 50, 'firstSweeps', [], 'downSweeps', [], 'upSweeps', [], ...
             'lastSweeps', [], 'cycles', 4, 'minGain', 0, 'trace', false, 'V', [], 'init', [], ...
             'resume', false, 'closeLabels', 0);
  for f = fieldnames(options).'
    o.(f{1}) = options.(f{1});
  end
  for f = {'firstSweeps', 'upSweeps', 'lastSweeps'}
    if isempty(o.(f{1}))
      o.(f{1}) = o.sweeps;
    end
  end
  if isempty(o.downSweeps)
    o.downSweeps = min(2, o.sweeps);
  end
  settings = [0, o.beta, o.maxD, 0, o.seed, o.minNodes, o.maxLevels, o.sweeps, ...
              o.firstSweeps, o.downSweeps, o.upSweeps, o.lastSweeps, o.cycles, o.minGain, ...
              o.trace, 0, o.resume, o.closeLabels, 1];
  [~, ~, ~, ~, ~, orders] = multiscale_run(U, o.V, W, double(o.init(:)), [], settings);
end
