% Tests of the driver's helpers in Octave: grid_couplings, labeling_energy, icm_sweeps.
% Run with test('test_driver_helpers').

%!test  # 4- and 8-connected grids: who is coupled, and with which weight
%! rows = 3; cols = 4; n = rows * cols;
%! [r, c] = ndgrid(1:rows, 1:cols);
%! dr = r(:) - r(:)'; dc = c(:) - c(:)';
%! straight = abs(dr) + abs(dc) == 1;
%! diagonal = abs(dr) == 1 & abs(dc) == 1;
%! W4 = grid_couplings([rows cols], 4, 2.5);
%! assert(issparse(W4));
%! assert(full(W4), 2.5 * straight);
%! W8 = grid_couplings([rows cols], 8, 2.5);
%! assert(full(W8), 2.5 * straight + 2.5 / sqrt(2) * diagonal, eps);
%! assert(isequal(W8, W8.'));

%!test  # contrast-sensitive weights fall with the grey-level difference
%! img = [0 0.5; 1 1];
%! W = grid_couplings([2 2], 4, 2, img, 0.5);
%! g = @(a, b) 2 * exp(-(a - b) ^ 2 / (2 * 0.25));
%! expected = zeros(4);
%! expected(1, 2) = g(0, 1); expected(3, 4) = g(0.5, 1);    % vertical pairs
%! expected(1, 3) = g(0, 0.5); expected(2, 4) = g(1, 1);    % horizontal pairs
%! assert(full(W), expected + expected', eps);

%!test  # degenerate grids
%! assert(size(grid_couplings([0 5], 4, 1)), [0 0]);
%! assert(nnz(grid_couplings([1 1], 8, 1)), 0);
%! assert(full(grid_couplings([1 3], 4, 1)), [0 1 0; 1 0 1; 0 1 0]);

%!test  # grid_couplings argument errors
%! cases = {
%!   {[2 2], 4},                        'grid_couplings:nargin'
%!   {[2 2.5], 4, 1},                   'grid_couplings:size'
%!   {[2 2], 6, 1},                     'grid_couplings:connectivity'
%!   {[2 2], 4, -1},                    'grid_couplings:lambda'
%!   {[2 2], 4, 1, ones(2, 3), 1},      'grid_couplings:image'
%!   {[2 2], 4, 1, ones(2), 0},         'grid_couplings:sigma'
%! };
%! for k = 1:rows(cases)
%!   try
%!     grid_couplings(cases{k, 1}{:});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2}, sprintf('case %d', k));
%!   end
%! end

%!test  # the energy of a labelling, Potts and with V, each pair counted once
%! U = [0 1; 1 0; 0 1];
%! W = sparse([1 2], [2 3], [2 3], 3, 3); W = W + W';
%! W(2, 2) = 7;                                   % the diagonal is ignored
%! assert(labeling_energy(U, W, [1; 1; 1]), 1);
%! assert(labeling_energy(U, W, [1 2 1]), 0 + 0 + 0 + 2 + 3);
%! V = [1 4; 4 0];
%! assert(labeling_energy(U, W, [1; 2; 2], V), 0 + 0 + 1 + 2 * 4 + 3 * 0);
%! assert(labeling_energy(U, W, [1; 1; 1], V), 1 + 2 * 1 + 3 * 1);

%!test  # labeling_energy argument errors
%! U = zeros(2); W = sparse(2, 2);
%! cases = {
%!   {U, W},                         'labeling_energy:nargin'
%!   {sparse(U), W, [1 1]},          'labeling_energy:U'
%!   {U, full(W), [1 1]},            'labeling_energy:W'
%!   {U, W, [1 3]},                  'labeling_energy:labels'
%!   {U, W, [1 1 1]},                'labeling_energy:labels'
%!   {U, W, [1 1], eye(3)},          'labeling_energy:V'
%! };
%! for k = 1:rows(cases)
%!   try
%!     labeling_energy(cases{k, 1}{:});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2}, sprintf('case %d', k));
%!   end
%! end

%!test  # ICM until no label changes: the sweeps made, the energies, the limit
%! rand('state', 1);
%! U = floor(10 * rand(36, 3));
%! W = grid_couplings([6 6], 4, 4);
%! [~, l0] = min(U, [], 2);
%! [l, sweeps, energies] = icm_sweeps(U, W, l0);
%! assert(sweeps > 1);
%! assert(numel(energies), sweeps + 1);
%! assert(energies(1), labeling_energy(U, W, l0));
%! assert(energies(end), labeling_energy(U, W, l));
%! assert(all(diff(energies) <= 0));
%! assert(uniform_label_sweep(U, W, l), l);          % the last sweep changed nothing
%! step = l0;
%! for k = 1:sweeps
%!   step = uniform_label_sweep(U, W, step);
%! end
%! assert(step, l);
%! [l1, s1] = icm_sweeps(U, W, l0, 1);
%! assert(s1, 1);
%! assert(l1, uniform_label_sweep(U, W, l0));
%! [l0b, s0] = icm_sweeps(U, W, l0', 0);
%! assert(s0, 0);
%! assert(l0b, l0);

%!test  # icm_sweeps' calling forms: by position, by name, in a struct, or from the least cost
%! rand('state', 3);
%! U = floor(10 * rand(30, 3));
%! W = grid_couplings([5 6], 4, 3);
%! V = [0 1 3; 1 0 1; 3 1 0];
%! [~, l0] = min(U, [], 2);
%! l1 = 1 + mod((1:30)', 3);
%! cases = {  # the arguments after U and W, and the same by position
%!   {},                                          {l0}
%!   {[], 2},                                     {l0, 2}
%!   {'maxSweeps', 2},                            {l0, 2}
%!   {struct('maxSweeps', 2, 'V', V)},            {l0, 2, V}
%!   {l1, 'V', V},                                {l1, Inf, V}
%!   {'init', l1, 'maxSweeps', 1},                {l1, 1}
%!   {l1, 5, 'maxSweeps', 1},                     {l1, 1}       # the name overrides
%!   {struct('init', l0), 'init', l1},            {l1}          # the pair overrides
%!   {[], [], V},                                 {l0, Inf, V}
%! };
%! for k = 1:rows(cases)
%!   [l, sweeps, energies] = icm_sweeps(U, W, cases{k, 1}{:});
%!   [lp, sweepsp, energiesp] = icm_sweeps(U, W, cases{k, 2}{:});
%!   assert({l, sweeps, energies}, {lp, sweepsp, energiesp}, sprintf('case %d', k));
%! end
%! assert(icm_sweeps(U, W, 'maxSweeps', 0), l0);  # the per-node least cost, lowest on a tie
%! assert(icm_sweeps([1 1 0; 2 0 0], sparse(2, 2), 'maxSweeps', 0), [3; 2]);

%!test  # ICM with V uses matrix_label_sweep on U transposed
%! rand('state', 2);
%! U = floor(10 * rand(25, 3));
%! W = grid_couplings([5 5], 4, 3);
%! V = [0 1 3; 1 0 1; 3 1 0];
%! [~, l0] = min(U, [], 2);
%! [l, sweeps, energies] = icm_sweeps(U, W, l0, Inf, V);
%! step = l0;
%! for k = 1:sweeps
%!   step = matrix_label_sweep(U', V, W, step);
%! end
%! assert(step, l);
%! assert(matrix_label_sweep(U', V, W, l), l);
%! assert(all(diff(energies) <= 0));
%! assert(energies(end), labeling_energy(U, W, l, V));

%!test  # icm_sweeps argument errors, its own before the sweep routines' errors
%! U = zeros(2); W = sparse(2, 2);
%! cases = {
%!   {U},                     'icm_sweeps:nargin'
%!   {U, W, [1 1], 1, [], 0}, 'icm_sweeps:nargin'
%!   {U, W, [1 1], -1},       'icm_sweeps:maxSweeps'
%!   {U, W, [1 1], 1.5},      'icm_sweeps:maxSweeps'
%!   {U, full(W), [1 1]},     'icm_sweeps:W'
%!   {U, W, [1 1 1]},         'icm_sweeps:labels'
%! };
%! for k = 1:rows(cases)
%!   try
%!     icm_sweeps(cases{k, 1}{:});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2}, sprintf('case %d', k));
%!   end
%! end

%!function check_errors(f, cases)
%!  % Each row of CASES: the arguments, the identifier and a piece of the message (what
%!  % came, or which test failed; '' for none).
%!  for k = 1:rows(cases)
%!    try
%!      f(cases{k, 1}{:});
%!      error('test:noError', 'case %d raised no error', k);
%!    catch err
%!      assert(err.identifier, cases{k, 2}, sprintf('case %d: %s', k, err.message));
%!      assert(isempty(cases{k, 3}) || ! isempty(strfind(err.message, cases{k, 3})), ...
%!             sprintf('case %d: [%s] lacks [%s]', k, err.message, cases{k, 3}));
%!    end
%!  end
%!endfunction

%!test  # grid_couplings computes in double whatever the arguments' classes
%! W = grid_couplings([2 2], 8, int32(3));
%! assert(class(W), 'double');
%! assert(full(W(1, 4)), 3 / sqrt(2), eps);      # not rounded to 2
%! assert(full(grid_couplings(int8([1 2]), 4, single(0.1))(1, 2)), double(single(0.1)));
%! W = grid_couplings([1 2], 4, 1, uint8([0 255]), uint8(1));
%! assert(full(W(1, 2)), exp(-0.5), eps);        # 0 - 1 in double, not saturated

%!test  # contrast of a colour image: squared differences summed over the channels
%! img = cat(3, [0 1; 0 0], [0 1; 2 0], [0 0; 0 0]);   # 2-by-2, 3 channels
%! W = grid_couplings([2 2], 4, 2, img, 1);
%! d2 = @(p, q) sum((squeeze(img(p(1), p(2), :)) - squeeze(img(q(1), q(2), :))) .^ 2);
%! expected = zeros(4);
%! expected(1, 2) = 2 * exp(-d2([1 1], [2 1]) / 2);     # pixels 1, 2: a column
%! expected(3, 4) = 2 * exp(-d2([1 2], [2 2]) / 2);
%! expected(1, 3) = 2 * exp(-d2([1 1], [1 2]) / 2);     # pixels 1, 3: a row
%! expected(2, 4) = 2 * exp(-d2([2 1], [2 2]) / 2);
%! assert(full(W), expected + expected', eps);
%! assert(full(W(1, 3)), 2 * exp(-1), eps);             # [0 0 0] against [1 1 0]

%!test  # a tiny sigma: pairs that differ are uncoupled, equal ones keep their weight
%! W = grid_couplings([1 3], 4, 1.5, [0 1 1], 1e-200);
%! assert(full(W), [0 0 0; 0 0 1.5; 0 1.5 0]);

%!test  # grid_couplings refuses sizes, images and sigmas it cannot use
%! check_errors(@grid_couplings, {
%!   {[2 Inf], 4, 1},                    'grid_couplings:size',         'got a 1-by-2 double'
%!   {[2 2+1i], 4, 1},                   'grid_couplings:size',         'complex'
%!   {{2, 2}, 4, 1},                     'grid_couplings:size',         'cell'
%!   {[2 2], '4', 1},                    'grid_couplings:connectivity', 'char'
%!   {[2 2], 4, 1, [1 NaN; 0 0], 1},     'grid_couplings:image',        'NaN or Inf'
%!   {[2 2], 4, 1, [1 Inf; 0 0], 1},     'grid_couplings:image',        'NaN or Inf'
%!   {[2 2], 4, 1, {1}, 1},              'grid_couplings:image',        'cell'
%!   {[2 2], 4, 1, ones(2), Inf},        'grid_couplings:sigma',        'the double Inf'
%!   {[2 2], 4, 1 + 1i},                 'grid_couplings:lambda',       'complex'
%! });

%!test  # labeling_energy sums in double, whatever the classes of U and V
%! U = [0.25 0; 0 0.5];
%! W = sparse([0 1.3; 1.3 0]);
%! for V = {int32([0 1; 1 0]), uint8([0 1; 1 0]), [false true; true false]}
%!   e = labeling_energy(U, W, [1 2], V{1});
%!   assert(class(e), 'double');
%!   assert(e, 0.25 + 0.5 + 1.3, eps);
%! end
%! e = labeling_energy(single(U), W, [1 2]);
%! assert(class(e), 'double');
%! assert(e, 0.25 + 0.5 + 1.3, eps);

%!test  # labeling_energy refuses labels that are no numbers
%! U = zeros(2); W = sparse(2, 2);
%! check_errors(@labeling_energy, {
%!   {U, W, {1, 1}},                     'labeling_energy:labels', 'cell'
%!   {U, W, struct('a', {1, 1})},        'labeling_energy:labels', 'struct'
%!   {U, W, 'ab'},                       'labeling_energy:labels', 'char'
%!   {U, W, [1 NaN]},                    'labeling_energy:labels', 'L(2) is NaN'
%!   {U, W, [1 1], {1}},                 'labeling_energy:V',      'cell'
%! });

%!test  # icm_sweeps refuses what would make ICM cycle, and labels that are no labels
%! U = zeros(3, 2);
%! W = sparse([0 1 0; 1 0 1; 0 1 0]);
%! check_errors(@icm_sweeps, {
%!   {U, triu(W), [1 1 1]},              'icm_sweeps:W',         'symmetric'
%!   {U, -W, [1 1 1]},                   'icm_sweeps:W',         'W(2,1) is -1'
%!   {U, W * Inf, [1 1 1]},              'icm_sweeps:W',         'finite'
%!   {U, W, [1 1 1], Inf, [0 1; 2 0]},   'icm_sweeps:V',         'V(2,1) is 2'
%!   {U, W, 'init', 'abc'},              'icm_sweeps:labels',    'char'
%!   {U, W, 'abc'},                      'icm_sweeps:options',   'the char ''abc'', has no partner'
%!   {U, W, {1, 1, 1}},                  'icm_sweeps:labels',    'cell'
%!   {U, W, struct('l', 1)},             'icm_sweeps:unknownOption', 'the options are init, maxSweeps, V'
%!   {U, W, [1 1 1], 'MaxSweeps', 1},    'icm_sweeps:unknownOption', 'did you mean ''maxSweeps''?'
%!   {U, W, 'V', eye(3)},                'icm_sweeps:V',         'L = size(U,2) = 2'
%!   {U, W, 'maxSweeps', -1},            'icm_sweeps:maxSweeps', 'the double -1'
%!   {U, W, [1 1 1], 1, [], 'V'},        'icm_sweeps:options',   'has no partner'
%!   {U, W, [1 1 1], 1, [], 2, 'V', []}, 'icm_sweeps:nargin',    'got 4 arguments before any option'
%!   {U, W, [1 3 1]},                    'icm_sweeps:labels',    'L0(2) is 3'
%!   {U, W, [1 1 1], 1 + 2i},            'icm_sweeps:maxSweeps', 'complex'
%!   {U, W, 'maxSweeps', '5'},           'icm_sweeps:maxSweeps', 'char'
%!   {U, W, [1 1 1], '5'},               'icm_sweeps:options',   'the char ''5'', has no partner'
%! });
%! [l, sweeps] = icm_sweeps(U, W, int8([2 1 2]), int32(5));   # numeric classes convert
%! assert(l, [1; 1; 1]);
%! assert(sweeps, 2);

%!test  # image_levels: k-means levels, darkest first, from starts without chance
%! img = [0.1 0.9 0.1; 0.3 0.7 0.3];            # two grey classes
%! [levels, l] = image_levels(img, 2);
%! assert(levels, [0.2; 0.8], eps);
%! assert(l, [1; 1; 2; 2; 1; 1]);
%! # colour: three clusters of two pixels, their means the levels (ordered by the mean
%! # over the channels, the pixels make groups that mix the clusters: another start wins)
%! px = [1 0 0; 0.8 0 0; 0 0 1; 0 0 0.8; 1 1 1; 0.9 0.9 0.9];
%! img = reshape(px, 2, 3, 3);
%! [levels, l] = image_levels(img, 3);
%! assert(levels, [0 0 0.9; 0.9 0 0; 0.95 0.95 0.95], 1e-15);
%! assert(l, [2; 2; 1; 1; 3; 3]);
%! # an integer image in the units of [0, 1]
%! levels = image_levels(uint8([10 20 200 210]), 2);
%! assert(class(levels), 'double');
%! assert(levels, [15; 205] / 255, eps);
%! # a class that loses its pixels keeps its level; ties go to the lower class
%! [levels, l] = image_levels([0 0 0 0 1], 3);
%! assert(levels, [0; 0; 1]);
%! assert(l, [1; 1; 1; 1; 3]);
%! # Lloyd's steps: none leaves the best start (farthest-first: 0.3, the pixel nearest
%! # the mean, then 1), more reach the means
%! img = [0 0.1 0.2 0.3 1];
%! assert(image_levels(img, 2, 0), [0.3; 1]);
%! assert(image_levels(img, 2), [0.15; 1], eps);

%!test  # image_unary_costs against hand-computed costs
%! U = image_unary_costs([0 1], [0 0.5], 0.5);        # a 1-by-2 grey image, levels a row
%! assert(U, [0 0.5; 2 0.5], eps);
%! U = image_unary_costs(cat(3, 1, 2, 3), [1 2 3; 0 0 0], 1);
%! assert(U, [0 7]);
%! U = image_unary_costs(uint8([0 255]), uint8([0; 255]), 0.5);  # in [0, 1], not saturated
%! assert(U, [0 2; 2 0]);
%! assert(image_unary_costs([0 1], [0 1], 1e-150), [0 5e299; 5e299 0], 1e285);

%!test  # labels_to_image: label numbers, grey levels, colour levels
%! l = [1 2 3 1];
%! assert(labels_to_image(l, [2 2]), [1 3; 2 1]);
%! assert(labels_to_image(l', [2 2], [0 0.5 1]), [0 1; 0.5 0]);
%! levels = [1 0 0; 0 1 0; 0 0 1];
%! rgb = labels_to_image(l, [2 2 3], levels);       # size(img) of a colour image
%! assert(size(rgb), [2 2 3]);
%! assert(squeeze(rgb(1, 2, :))', [0 0 1]);
%! assert(squeeze(rgb(2, 1, :))', [0 1 0]);

%!test  # the set-up helpers' argument errors
%! check_errors(@image_levels, {
%!   {ones(2)},                          'image_levels:nargin',        ''
%!   {{1}, 2},                           'image_levels:image',         'cell'
%!   {[1 NaN], 1},                       'image_levels:image',         'NaN or Inf'
%!   {ones(2, 2, 2, 2), 1},              'image_levels:image',         '2-by-2-by-2-by-2'
%!   {ones(2), 0},                       'image_levels:k',             'the double 0'
%!   {ones(2), 5},                       'image_levels:k',             'pixels (4)'
%!   {ones(2), 1.5},                     'image_levels:k',             '1.5'
%!   {ones(2), 'a'},                     'image_levels:k',             'char'
%!   {ones(2), 1, -1},                   'image_levels:maxIterations', 'the double -1'
%! });
%! check_errors(@image_unary_costs, {
%!   {ones(2), [0 1]},                   'image_unary_costs:nargin',   ''
%!   {{1}, [0 1], 1},                    'image_unary_costs:image',    'cell'
%!   {ones(2, 2, 3), [0 1], 1},          'image_unary_costs:levels',   'L-by-3'
%!   {ones(2), [0 NaN], 1},              'image_unary_costs:levels',   'finite'
%!   {ones(2), {0}, 1},                  'image_unary_costs:levels',   'cell'
%!   {ones(2), [0 1], 0},                'image_unary_costs:sigma',    'the double 0'
%!   {ones(2), [0 1], [1 2]},            'image_unary_costs:sigma',    '1-by-2'
%!   {ones(2), [0 1], 'a'},              'image_unary_costs:sigma',    'char'
%!   {[0 1], [0 1], 1e-200},             'image_unary_costs:sigma',    'overflows'
%! });
%! check_errors(@labels_to_image, {
%!   {[1 1]},                            'labels_to_image:nargin',     ''
%!   {[1 1], 2},                         'labels_to_image:size',       'the double 2'
%!   {[1 1], [1 Inf]},                   'labels_to_image:size',       '1-by-2'
%!   {[1 1 1], [1 2]},                   'labels_to_image:labels',     '1-by-3'
%!   {{1, 1}, [1 2]},                    'labels_to_image:labels',     'cell'
%!   {[1 1.5], [1 2]},                   'labels_to_image:labels',     'whole'
%!   {[1 3], [1 2], [0 1]},              'labels_to_image:labels',     '1 to 2'
%!   {[1 1], [1 2], {0}},                'labels_to_image:levels',     'cell'
%! });

%!test  # an integer image (or integer levels) means the same as the double one in [0, 1]
%! rand('state', 3);
%! img8 = uint8(floor(256 * rand(6, 7, 3)));
%! img = double(img8) / 255;
%! [levels8, l8] = image_levels(img8, 3);
%! [levels, l] = image_levels(img, 3);
%! assert(isequal(levels8, levels) && isequal(l8, l));
%! assert(isequal(image_unary_costs(img8, levels, 0.2), image_unary_costs(img, levels, 0.2)));
%! assert(isequal(image_unary_costs(img(:, :, 1), uint8([0; 255]), 0.2), ...
%!                image_unary_costs(img(:, :, 1), [0; 1], 0.2)));
%! assert(isequal(grid_couplings(size(img8), 8, 2, img8, 0.2), ...
%!                grid_couplings([6 7], 8, 2, img, 0.2)));
%! assert(isequal(grid_couplings(size(img8), 4, 1.5), grid_couplings([6 7], 4, 1.5)));
%! assert(isequal(labels_to_image(l, size(img8), uint8([0 0 255; 255 0 0; 255 255 255])), ...
%!                labels_to_image(l, size(img8), [0 0 1; 1 0 0; 1 1 1])));
%! # the signed and 16-bit classes from their least value (0) to their greatest (1)
%! for levels = {int8([-128; 127]), int16([-32768; 32767]), uint16([0; 65535])}
%!   assert(labels_to_image([1 2], [1 2], levels{1}), [0 1]);
%! end
%! assert(labels_to_image(1, [1 1], int16(0)), 32768 / 65535, eps);

%!test  # one colour level is a colour image when SZ gives the channels
%! rgb = reshape(1:12, 2, 2, 3) / 12;
%! level = image_levels(rgb, 1);
%! assert(size(level), [1 3]);
%! out = labels_to_image(ones(4, 1), size(rgb), level);
%! assert(size(out), [2 2 3]);
%! assert(squeeze(out(2, 2, :))', level);
%! assert(labels_to_image([1 2 2 1], [2 2 1], [0 1]), [0 1; 1 0]);   # a grey row, C = 1
%! check_errors(@labels_to_image, {
%!   {[1 2 2 1], [2 2 3], [0 1]},        'labels_to_image:levels',     'L-by-3'
%!   {[1 1], [1 2 3 4]},                 'labels_to_image:size',       '1-by-4'
%! });

%!test  # a large image: levels from a sample, then the means of every pixel's class
%! randn('state', 4);
%! img = [0.2 + 0.05 * randn(100, 90), 0.7 + 0.05 * randn(100, 90)];   # 18000 pixels
%! [levels, l] = image_levels(img, 2);
%! x = img(:);
%! assert(levels, [mean(x(l == 1)); mean(x(l == 2))], 1e-12);
%! assert(all(abs(x - levels(l)) <= abs(x - levels(3 - l))));    # each its nearest level

%!test  # image_levels on finite values of any magnitude
%! [levels, l] = image_levels([1e200 -1e200], 1);
%! assert(levels, 0);
%! assert(l, [1; 1]);
%! [levels, l] = image_levels(realmax * [1 -1 1 -1], 2);
%! assert(levels, realmax * [-1; 1]);
%! assert(l, [2; 1; 2; 1]);
%! assert(image_levels([-1e300 1 1e300], 3), [-1e300; 1; 1e300]);

%!test  # errors that name the argument, and U given transposed
%! U = zeros(3, 2); W = sparse([0 1 0; 1 0 1; 0 1 0]);
%! check_errors(@icm_sweeps, {
%!   {U.', W, [1 1 1]},                      'icm_sweeps:U',      'U looks transposed'
%!   {num2cell(U), W, [1 1 1]},              'icm_sweeps:U',      'a 3-by-2 cell'
%!   {zeros(2), sparse(4, 4)},               'icm_sweeps:U',      'look like the image itself'
%!   {U, sparse(4, 4), [1 1 1]},             'icm_sweeps:W',      'N = size(U,1) = 3; got a 4-by-4 sparse'
%!   {U, W, [1 1]},                          'icm_sweeps:labels', 'N = size(U,1) = 3 labels; got a 1-by-2'
%!   {U, W, [1 1 1], Inf, eye(3)},           'icm_sweeps:V',      'L = size(U,2) = 2; got a 3-by-3 double'
%!   {U, W, [1 1 1], Inf, num2cell(eye(2))}, 'icm_sweeps:V',      'cell'
%!   {U, W, [1 1 1], Inf, [NaN 1; 1 0]},     'icm_sweeps:V',      'not hold NaN; V(1,1) is NaN'
%! });
%! check_errors(@labeling_energy, {
%!   {U.', W, [1 1 1]},                      'labeling_energy:U', 'got a 2-by-3 U and a 3-by-3 W'
%! });

%!test  # icm_sweeps and multiscale_labeling refuse the same W and V with the same message
%! U = zeros(3, 2); W = sparse([0 1 0; 1 0 1; 0 1 0]);
%! asym = W; asym(1, 2) = 2;
%! cases = {  # W, V, the message (each routine's own identifier)
%!   full(W),   [],            'W must be a real sparse double matrix; got a 3-by-3 double'
%!   W(1:2, :), [],            'W must be N-by-N, N = size(U,1) = 3; got a 2-by-3 sparse double'
%!   W * Inf,   [],            'W must be finite; W(2,1) is Inf'
%!   -W,        [],            'W must be non-negative; W(2,1) is -1'
%!   asym,      [],            'W must be symmetric; W(2,1) is 1 but W(1,2) is 2'
%!   W,         eye(3),        'V must be a real full L-by-L matrix, L = size(U,2) = 2; got a 3-by-3 double'
%!   W,         [0 1; 2 0],    'V must be symmetric; V(2,1) is 2 but V(1,2) is 1'
%! };
%! for k = 1:rows(cases)
%!   [Wk, V, message] = cases{k, :};
%!   calls = {@() icm_sweeps(U, Wk, [1 1 1], Inf, V), 'icm_sweeps'
%!            @() multiscale_labeling(U, Wk, 'V', V), 'multiscale_labeling'};
%!   for c = 1:rows(calls)
%!     try
%!       calls{c, 1}();
%!       error('test:noError', 'case %d raised no error in %s', k, calls{c, 2});
%!     catch err
%!       assert(err.identifier, [calls{c, 2} ':' message(1)], sprintf('case %d', k));
%!       assert(err.message, message);
%!     end
%!   end
%! end
%! # Each keeps its own rule on an infinite pair cost: icm_sweeps takes it, the driver not.
%! V = [0 Inf; Inf 0];
%! assert(icm_sweeps(U, W, [1 1 1], Inf, V), [1; 1; 1]);
%! try
%!   multiscale_labeling(U, W, 'V', V);
%!   error('test:noError', 'an infinite V raised no error');
%! catch err
%!   assert(err.identifier, 'multiscale_labeling:V');
%!   assert(err.message, 'V must be finite; V(2,1) is Inf');
%! end

%!test  # too many inputs or outputs: NAME:nargin and NAME:nargout, as the driver's routines give
%! U = zeros(4, 2); W = grid_couplings([2 2], 4, 1); img = zeros(2);
%! calls = {  # the routine, valid arguments, the most outputs
%!   @icm_sweeps,          {U, W, [1 1 1 1], 1, []},  3
%!   @labeling_energy,     {U, W, [1 1 1 1], 1 - eye(2)}, 3
%!   @image_levels,        {img, 1, 1},               2
%!   @image_unary_costs,   {img, 0, 1},               1
%!   @grid_couplings,      {[2 2], 4, 1, img, 1},     1
%!   @labels_to_image,     {[1 1 1 1], [2 2], 0},     1
%!   @multiscale_labeling, {U, W},                    2
%! };
%! for k = 1:rows(calls)
%!   [f, args, most] = calls{k, :};
%!   name = func2str(f);
%!   out = cell(1, most);
%!   [out{:}] = f(args{:});                          # the most outputs are fine
%!   try
%!     out = cell(1, most + 1);
%!     [out{:}] = f(args{:});
%!     error('test:noError', '%s gave %d outputs', name, most + 1);
%!   catch err
%!     assert(err.identifier, [name ':nargout'], err.message);
%!   end
%!   if k < rows(calls)                              # multiscale_labeling: options follow
%!     try
%!       f(args{:}, 0);
%!       error('test:noError', '%s took %d inputs', name, numel(args) + 1);
%!     catch err
%!       assert(err.identifier, [name ':nargin'], err.message);
%!     end
%!   end
%! end

%!test  # the four kernels keep their fixed identifiers for a wrong count, the driver's routines not
%! U = zeros(4, 2); W = grid_couplings([2 2], 4, 1); l = [1; 1; 1; 1];
%! calls = {  # two outputs asked of a call with valid arguments, the identifier, the message
%!   @() uniform_label_sweep(U.', W, l),              'uniform_label_sweep:line_78'
%!   @() matrix_label_sweep(U.', W, l, 1 - eye(2)),   'matrix_label_sweep:line_83'
%!   @() ThinColumns(W, 1),                           'ThinColumns:line_84'
%!   @() SelectAnchors(W, 0.3, (1:4)'),               'SelectAnchors:line_67'
%!   @() label_energy(U, W, l, []),                   'label_energy:nargout'
%!   @() coupling_fault(W),                           'coupling_fault:nargout'
%! };
%! for k = 1:rows(calls)
%!   try
%!     [a, b] = calls{k, 1}();
%!     error('test:noError', 'case %d gave two outputs', k);
%!   catch err
%!     assert(err.identifier, calls{k, 2}, err.message);
%!     assert(! isempty(strfind(err.message, 'must have exactly 1 output')), err.message);
%!   end
%! end

%!test  # integer images: levels or a sigma that only grey levels could mean are refused
%! img8 = uint8([0 128 255; 10 20 30]);
%! check_errors(@image_unary_costs, {
%!   {img8, [0; 128; 255], 0.1},          'image_unary_costs:levels', 'LEVELS(2,1) = 128: pass LEVELS / 255'
%!   {img8, [0 0.5 1.5], 0.1},            'image_unary_costs:levels', 'LEVELS(3,1) = 1.5'
%!   {img8, [-0.1 0.5], 0.1},             'image_unary_costs:levels', 'LEVELS(1,1) = -0.1'
%!   {img8, [0; 0.5; 1], 20},             'image_unary_costs:sigma',  'for 20 grey levels pass 20 / 255 = 0.07843'
%!   {img8, uint8([0; 128; 255]), 20},    'image_unary_costs:sigma',  'read as its grey levels divided by 255'
%!   {int16(img8), [0; 3], 0.1},          'image_unary_costs:levels', 'pass (LEVELS + 32768) / 65535'
%!   {uint16(img8), [0; 1], 1.5},         'image_unary_costs:sigma',  'a uint16 IMG, which is read as its grey levels divided by 65535'
%!   {cat(3, img8, img8), [0 0; 1 255], 0.1}, 'image_unary_costs:levels', 'LEVELS(2,2) = 255'
%! });
%! check_errors(@grid_couplings, {
%!   {size(img8), 4, 1, img8, 20},        'grid_couplings:sigma',     'SIGMA must be at most 1 for a uint8 IMG'
%!   {size(img8), 8, 1, int8(img8), 2},   'grid_couplings:sigma',     'an int8 IMG, which is read as its grey levels from -128 (0) to 127 (1)'
%! });
%! # at the edges of [0, 1], and every level and sigma of a double image, as before
%! assert(image_unary_costs(img8, [0; 1], 1), image_unary_costs(double(img8) / 255, [0; 1], 1));
%! assert(size(grid_couplings(size(img8), 4, 1, img8, 1)), [6 6]);
%! assert(image_unary_costs(double(img8), [0; 128; 255], 20)(1, :), [0 128 255] .^ 2 / 800, 1e-12);
%! assert(nnz(grid_couplings(size(img8), 4, 1, double(img8), 20)), 14);
%! # grey levels given in the image's class are its own units
%! assert(image_unary_costs(img8, uint8([0; 128; 255]), 0.1), ...
%!        image_unary_costs(img8, [0; 128; 255] / 255, 0.1));

%!test  # grids and images made in several blocks equal the formula over all pixels
%! # grid_couplings fills W a few image columns at a time (2^16 pixels or one column),
%! # image_unary_costs a few thousand pixels at a time (2^18 / L): both cross blocks here.
%! rand('state', 5);
%! for sz = {[40000 3], [300 250]}
%!   nr = sz{1}(1); nc = sz{1}(2); N = nr * nc;
%!   img = rand(nr, nc, 2);
%!   img(:, 2, :) = 0.5;                          # equal neighbours, weight exp(0)
%!   [r, c] = ndgrid(1:nr, 1:nc);
%!   for conn = [4 8]
%!     steps = [0 1 1; 1 0 1];                    # right, down; for 8 the diagonals
%!     if conn == 8
%!       steps = [steps; 1 1 1 / sqrt(2); -1 1 1 / sqrt(2)];
%!     end
%!     i = []; j = []; w = []; u = [];
%!     X = reshape(img, N, 2);
%!     for s = 1:rows(steps)
%!       ok = r + steps(s, 1) >= 1 & r + steps(s, 1) <= nr & c + steps(s, 2) <= nc;
%!       p = sub2ind([nr nc], r(ok), c(ok));
%!       q = sub2ind([nr nc], r(ok) + steps(s, 1), c(ok) + steps(s, 2));
%!       d2 = sum((X(p, :) - X(q, :)) .^ 2, 2) / 0.3 ^ 2;
%!       i = [i; p]; j = [j; q];
%!       u = [u; repmat(1.5 * steps(s, 3), numel(p), 1)];
%!       w = [w; 1.5 * steps(s, 3) * exp(-d2 / 2)];
%!     end
%!     expected = sparse([i; j], [j; i], [w; w], N, N);
%!     W = grid_couplings(sz{1}, conn, 1.5, img, 0.3);
%!     assert(nnz(W), nnz(expected));
%!     assert(max(abs(nonzeros(W - expected))) < 1e-15);
%!     assert(isequal(grid_couplings(sz{1}, conn, 1.5), sparse([i; j], [j; i], [u; u], N, N)));
%!   end
%! end
%! levels = rand(300, 2);
%! U = image_unary_costs(img(1:50, 1:40, :), levels, 0.2);
%! X = reshape(img(1:50, 1:40, :), [], 2);
%! assert(U, ((X(:, 1) - levels(:, 1)') .^ 2 + (X(:, 2) - levels(:, 2)') .^ 2) / 0.08, 1e-12);
%! # a cost that overflows in a later block than the first is found
%! x = zeros(1, 5000); x(end) = 1e300;
%! check_errors(@image_unary_costs, {{x, linspace(0, 1, 300), 1e-10}, 'image_unary_costs:sigma', 'overflows'});
