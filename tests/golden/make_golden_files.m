function make_golden_files(folder)
  % MAKE_GOLDEN_FILES(FOLDER) makes the golden files: small problems, each with every
  % option given (so that a change of a default changes none of them), run by the
  % MATLAB/Octave driver and its helpers; the results go into the files with the problems.
  % Both test suites read them: tests/golden/test_golden.m runs each case again in Octave,
  % tests/python/test_golden.py in Python, and each result must come out bit for bit. From
  % the source tree, after the build (README, "Python"):
  %   octave --no-gui --eval "addpath('build/octave', 'tests/golden'); make_golden_files('tests/golden')"
  rand('state', 27);
  N = 144;
  img = rand(12, 12);
  W = grid_couplings([12 12], 4, 1, img, 0.5);
  U3 = 2 * rand(N, 3);
  U4 = 2 * rand(N, 4);
  V4 = pair_cost_matrix('truncated linear', 4, 'truncation', 2);
  order = randperm(N)';
  init = ceil(3 * rand(N, 1));
  base = 'beta 0.3 maxD 1 order natural seed 0 minNodes 10 maxLevels 30 sweeps 50 firstSweeps 50 downSweeps 0 upSweeps 50 lastSweeps 50 cycles 4 minGain 0 trace 0';
  with = @(varargin) set_options(base, varargin{:});

  runs = {
    'potts_natural_maxd1', U3, [], with();
    'potts_random_maxd1', U3, [], with('order', 'random', 'seed', '5');
    'potts_random_maxd2', U3, [], with('order', 'random', 'seed', '9', 'maxD', '2');
    'potts_given_order_trace', U3, [], with('order', 'given', 'trace', '1');
    'potts_schedule_init', U3, [], with('order', 'random', 'seed', '1', 'beta', '0.4', ...
        'firstSweeps', '3', 'downSweeps', '2', 'upSweeps', '4', 'lastSweeps', 'Inf', ...
        'cycles', '6', 'minGain', '0.0001', 'maxLevels', '5');
    'v_natural_maxd1', U4, V4, with();
    'v_random_maxd2_trace', U4, V4, with('order', 'random', 'seed', '2', 'maxD', '2', 'trace', '1');
    'potts_resume_init', U3, [], [with('order', 'random', 'seed', '3', 'cycles', '2') ' resume 1'];
    'v_close_labels', U4, V4, [with('order', 'random', 'seed', '4') ' closeLabels 1'];
  };
  for k = 1:size(runs, 1)
    g = struct('kind', 'run', 'U', runs{k, 2}, 'W', W, 'options', runs{k, 4});
    if ~isempty(runs{k, 3})
      g.V = runs{k, 3};
    end
    if ~isempty(strfind(runs{k, 1}, 'given'))
      g.order = order;
    end
    if ~isempty(strfind(runs{k, 1}, 'init'))
      g.init = init;
    end
    write_case(folder, runs{k, 1}, g);
  end

  write_case(folder, 'icm_potts', struct('kind', 'icm', 'U', U3, 'W', W, 'init', init, 'maxSweeps', Inf));
  write_case(folder, 'icm_v_two_sweeps', struct('kind', 'icm', 'U', U4, 'W', W, ...
      'init', ceil(4 * rand(N, 1)), 'maxSweeps', 2, 'V', V4));
  write_case(folder, 'energy_potts', struct('kind', 'energy', 'U', U3, 'W', W, 'labels', init));
  write_case(folder, 'energy_v', struct('kind', 'energy', 'U', U4, 'W', W, ...
      'labels', ceil(4 * rand(N, 1)), 'V', V4));

  colour = rand(5, 7, 3);
  write_case(folder, 'grid_couplings_8_contrast', struct('kind', 'grid_couplings', ...
      'img', colour(:), 'img_size', size(colour), 'connectivity', 8, 'weight', 1.5, 'sigma', 0.3));
  write_case(folder, 'grid_couplings_4', struct('kind', 'grid_couplings', 'img_size', [3 4], ...
      'connectivity', 4, 'weight', 2));
  write_case(folder, 'image_unary_costs_colour', struct('kind', 'image_unary_costs', ...
      'img', colour(:), 'img_size', size(colour), 'levels', rand(3, 3), 'sigma', 0.2));
  write_case(folder, 'image_levels_colour', struct('kind', 'image_levels', 'img', colour(:), ...
      'img_size', size(colour), 'k', 3));
  % More than 16384 pixels: clustered on a sample, then every pixel assigned.
  write_case(folder, 'image_levels_sampled', struct('kind', 'image_levels', ...
      'formula', [37 11 101], 'img_size', [130 131], 'k', 4));
  left = rand(6, 9);
  right = [left(:, 3:end), rand(6, 2)] + 0.05 * rand(6, 9);
  write_case(folder, 'stereo_absolute_nearest', struct('kind', 'stereo_unary_costs', ...
      'left', left(:), 'right', right(:), 'img_size', [6 9], 'disparities', 0:3, ...
      'cost', 'absolute', 'truncation', 0.5));
  write_case(folder, 'stereo_squared_outside', struct('kind', 'stereo_unary_costs', ...
      'left', left(:), 'right', right(:), 'img_size', [6 9], 'disparities', [0 2 3], ...
      'cost', 'squared', 'truncation', Inf, 'outside', 0.7));
  write_case(folder, 'pair_truncated_quadratic', struct('kind', 'pair_cost_matrix', ...
      'pair_kind', 'truncated quadratic', 'L', 5, 'weight', 0.5, 'truncation', 4));
end

function text = set_options(text, varargin)
  for k = 1:2:numel(varargin)
    text = regexprep(text, ['(^| )' varargin{k} ' [^ ]+'], ['$1' varargin{k} ' ' varargin{k + 1}]);
  end
end

function write_case(folder, name, g)
  [names, values] = golden_run(g);
  fields = fieldnames(g);
  entries = [fields, struct2cell(g); names(:), values(:)];
  golden_write(fullfile(folder, [name '.txt']), entries);
end
