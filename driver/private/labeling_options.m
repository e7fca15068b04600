function opt = labeling_options(args, N, L)
  % LABELING_OPTIONS The options of a MULTISCALE_LABELING call, tested, with the defaults
  % for those not given. ARGS is the caller's arguments after U and W: an optional
  % scalar struct, then name-value pairs that override its fields (a name given twice:
  % the last counts); N and L are the nodes and labels of U. An unknown name raises
  % multiscale_labeling:unknownOption, which lists the valid names; a bad value
  % multiscale_labeling:NAME, which says what came.
  opt = struct('beta', 0.3, 'maxD', 1, 'order', 'random', 'seed', 0, 'minNodes', 100, ...
               'maxLevels', 30, 'sweeps', 50, 'cycles', 4, 'V', [], 'init', [], ...
               'verbose', false, 'trace', false, 'firstSweeps', [], 'downSweeps', [], ...
               'upSweeps', [], 'lastSweeps', [], 'minGain', 0, 'resume', false, ...
               'closeLabels', 0, 'threads', 1);
  opt.progress = [];
  [names, values] = option_pairs('multiscale_labeling', args, 3);
  opt = set_options('multiscale_labeling', opt, names, values);
  if ~is_real_scalar(opt.beta) || ~(opt.beta > 0 && opt.beta < 1)
    error('multiscale_labeling:beta', 'beta must be a real scalar in the range (0,1); got %s', ...
          describe_value(opt.beta));
  end
  check_count(opt.maxD, 'maxD', 1, false);
  check_count(opt.seed, 'seed', 0, false);
  if opt.seed >= 2^64
    error('multiscale_labeling:seed', 'seed must be a whole number below 2^64; got %s', ...
          describe_value(opt.seed));
  end
  check_count(opt.minNodes, 'minNodes', 0, true);
  check_count(opt.maxLevels, 'maxLevels', 1, true);
  check_count(opt.sweeps, 'sweeps', 0, true);
  check_count(opt.cycles, 'cycles', 1, true);
  check_count(opt.threads, 'threads', 1, false);
  % The sweep schedule: a limit left [] is that of OPTIONS.sweeps.
  for name = {'firstSweeps', 'upSweeps', 'lastSweeps'}
    if isempty(opt.(name{1}))
      opt.(name{1}) = opt.sweeps;
    end
  end
  if isempty(opt.downSweeps)
    opt.downSweeps = min(2, opt.sweeps);
  end
  for name = {'firstSweeps', 'downSweeps', 'upSweeps', 'lastSweeps'}
    check_count(opt.(name{1}), name{1}, 0, true);
  end
  if ~is_real_scalar(opt.minGain) || ~(opt.minGain >= 0) || ~isfinite(opt.minGain)
    error('multiscale_labeling:minGain', ...
          'minGain must be a finite real scalar of at least 0; got %s', describe_value(opt.minGain));
  end
  if isa(opt.order, 'string') && isscalar(opt.order)
    opt.order = char(opt.order);
  end
  if ischar(opt.order)
    if ~any(strcmp(opt.order, {'random', 'natural'})) || size(opt.order, 1) ~= 1
      error('multiscale_labeling:order', ...
            'order must be ''random'', ''natural'' or a permutation of 1:N (N = %d); got %s', ...
            N, describe_value(opt.order));
    end
  elseif ~isnumeric(opt.order) || ~isreal(opt.order) || issparse(opt.order) || ...
      numel(opt.order) ~= N || ~isequal(sort(double(opt.order(:))), (1:N)')
    error('multiscale_labeling:order', ...
          'order must be ''random'', ''natural'' or a permutation of 1:N (N = %d); got %s', ...
          N, describe_value(opt.order));
  else
    opt.order = double(opt.order);
  end
  if ~isempty(opt.V)
    check_pair_costs('multiscale_labeling', opt.V, L, true);
  end
  if ~isempty(opt.init)
    init = opt.init;
    if ~isnumeric(init) || ~isreal(init) || issparse(init) || numel(init) ~= N
      error('multiscale_labeling:init', ...
            'init must be a real full numeric array of N = %d labels; got %s', N, ...
            describe_value(init));
    end
    bad = find(init(:) ~= round(init(:)) | init(:) < 1 | init(:) > L, 1);
    if ~isempty(bad)
      error('multiscale_labeling:init', ...
            'init must hold whole labels from 1 to %d; init(%d) is %g', L, bad, ...
            double(init(bad)));
    end
  end
  check_flag(opt.verbose, 'verbose');
  check_flag(opt.trace, 'trace');
  check_flag(opt.resume, 'resume');
  if ~is_real_scalar(opt.closeLabels) || ~(opt.closeLabels >= 0) || ~isfinite(opt.closeLabels)
    error('multiscale_labeling:closeLabels', ...
          'closeLabels must be a finite real scalar of at least 0; got %s', ...
          describe_value(opt.closeLabels));
  end
  if ~isempty(opt.progress) && ~isa(opt.progress, 'function_handle')
    error('multiscale_labeling:progress', 'progress must be [] or a function handle; got %s', ...
          describe_value(opt.progress));
  end
end

function ok = is_real_scalar(x)
  ok = (isnumeric(x) || islogical(x)) && isscalar(x) && isreal(x);
end

function check_count(x, name, least, inf_allowed)
  ok = is_real_scalar(x) && x >= least && (x == round(x) || (inf_allowed && x == Inf)) ...
       && (inf_allowed || isfinite(x));
  if ~ok
    if inf_allowed
      error(['multiscale_labeling:' name], ...
            '%s must be a whole number of at least %d, or Inf; got %s', name, least, ...
            describe_value(x));
    else
      error(['multiscale_labeling:' name], '%s must be a whole number of at least %d; got %s', ...
            name, least, describe_value(x));
    end
  end
end

function check_flag(x, name)
  if ~(islogical(x) || isnumeric(x)) || ~isscalar(x) || ~isreal(x) || ...
      ~(x == 0 || x == 1)
    error(['multiscale_labeling:' name], '%s must be true or false; got %s', name, ...
          describe_value(x));
  end
end
