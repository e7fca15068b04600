% Tests of pair_cost_matrix, stereo_unary_costs and labeling_energy's split in Octave.
% Run with test('test_pair_and_stereo_costs'); needs the build's modules and driver/.

%!function check_errors(f, cases)
%!  % Each row of CASES: the arguments, the identifier and a piece of the message.
%!  for k = 1:rows(cases)
%!    try
%!      f(cases{k, 1}{:});
%!      error('test:noError', 'case %d raised no error', k);
%!    catch err
%!      assert(err.identifier, cases{k, 2}, sprintf('case %d: %s', k, err.message));
%!      assert(! isempty(strfind(err.message, cases{k, 3})), ...
%!             sprintf('case %d: [%s] lacks [%s]', k, err.message, cases{k, 3}));
%!    end
%!  end
%!endfunction

%!test  # each kind of pair cost, from its formula, with weight and truncation
%! d = abs((1:5)' - (1:5));
%! cases = {  # the arguments, the expected V
%!   {'potts', 5},                                         double(d > 0)
%!   {'potts', 5, 'weight', 2.5},                          2.5 * (d > 0)
%!   {'linear', 5},                                        d
%!   {'truncated linear', 5, 'truncation', 2},             min(d, 2)
%!   {'truncated linear', 5, 'truncation', 1.5, 'weight', 2}, 2 * min(d, 1.5)
%!   {'quadratic', 5, 'weight', 0.5},                      0.5 * d .^ 2
%!   {'truncated quadratic', 5, 'truncation', 5},          min(d .^ 2, 5)
%!   {'truncated quadratic', 5, 'truncation', Inf},        d .^ 2
%!   {'linear', 1},                                        0
%!   {'linear', int8(3), 'weight', single(0.5)},           0.5 * abs((1:3)' - (1:3))
%! };
%! for k = 1:rows(cases)
%!   V = pair_cost_matrix(cases{k, 1}{:});
%!   assert(class(V), 'double');
%!   assert(isequal(V, cases{k, 2}), sprintf('case %d', k));
%! end
%! # the driver and ICM take it as V, and the energy counts it
%! U = [0 3 3; 3 0 3; 3 3 0]; W = sparse([0 1 0; 1 0 1; 0 1 0]);
%! V = pair_cost_matrix('truncated linear', 3, 'truncation', 1, 'weight', 2);
%! [e, data, pair] = labeling_energy(U, W, [1 2 3], V);
%! assert([e data pair], [4 0 4]);
%! assert(icm_sweeps(U, W, [1 2 3], Inf, V), [1; 2; 3]);

%!test  # pair_cost_matrix refuses what it cannot use
%! check_errors(@pair_cost_matrix, {
%!   {'potts'},                                    'pair_cost_matrix:nargin',     'not 1 arguments'
%!   {'Potts', 3},                                 'pair_cost_matrix:kind',       'got the char ''Potts'''
%!   {3, 3},                                       'pair_cost_matrix:kind',       'truncated quadratic'
%!   {'linear', 0},                                'pair_cost_matrix:L',          'the double 0'
%!   {'linear', 2.5},                              'pair_cost_matrix:L',          'whole number'
%!   {'linear', 3, 'weight'},                      'pair_cost_matrix:option',     'no value'
%!   {'linear', 3, 'Weight', 1},                   'pair_cost_matrix:option',     'got the char ''Weight'''
%!   {'linear', 3, 'weight', -1},                  'pair_cost_matrix:weight',     'the double -1'
%!   {'linear', 3, 'weight', Inf},                 'pair_cost_matrix:weight',     'the double Inf'
%!   {'truncated linear', 3},                      'pair_cost_matrix:truncation', 'pair_cost_matrix(''truncated linear'', 3, ''truncation'', T)'
%!   {'truncated linear', 3, 'truncation', 0},     'pair_cost_matrix:truncation', 'the double 0'
%!   {'quadratic', 3, 'truncation', 2},            'pair_cost_matrix:truncation', 'not to ''quadratic'''
%! });
%! try
%!   [a, b] = pair_cost_matrix('linear', 2);
%!   error('test:noError', 'two outputs');
%! catch err
%!   assert(err.identifier, 'pair_cost_matrix:nargout');
%! end

%!test  # stereo costs against hand-computed ones: shifts, borders, kinds, channels
%! left = [1 2 3 4; 5 6 7 8]; right = [2 3 4 9; 6 7 8 9];
%! # pixels in column order; disparity -1 meets column c + 1; past the border, its column
%! U = stereo_unary_costs(left, right, [0 1 -1]);
%! assert(U, [1 1 1 1 1 1 5 1; 1 1 0 0 0 0 0 0; 2 2 2 2 6 2 5 1]');
%! U = stereo_unary_costs(left, right, [0; 1], 'cost', 'squared', 'truncation', 10, 'outside', 100);
%! assert(U, [1 1 1 1 1 1 10 1; 100 100 0 0 0 0 0 0]');
%! # colour: the channels' costs summed; integer images in [0, 1]
%! U = stereo_unary_costs(cat(3, left, 2 * left), cat(3, right, right), 0);
%! assert(U, abs(left(:) - right(:)) + abs(2 * left(:) - right(:)));
%! assert(stereo_unary_costs(uint8([0 255]), uint8([255 255]), [0 1]), [1 1; 0 0]);
%! # a pair shifted by 3: the true disparity costs nothing wherever its match is inside
%! rand('state', 2);
%! right = rand(5, 20); left = [rand(5, 3), right(:, 1:17)];
%! U = stereo_unary_costs(left, right, 0:5, 'truncation', 0.5);
%! inside = repelem((1:20) > 3, 5)';
%! assert(all(U(inside, 4) == 0));
%! assert(all(U(:) <= 0.5));
%! [~, best] = min(U(inside, :), [], 2);
%! assert(all(best == 4));

%!test  # stereo_unary_costs refuses what it cannot use, naming it
%! img = zeros(2, 3);
%! check_errors(@stereo_unary_costs, {
%!   {img, img},                                  'stereo_unary_costs:nargin',      'not 2 arguments'
%!   {{1}, img, 0},                               'stereo_unary_costs:left',        'cell'
%!   {img, zeros(3, 2), 0},                       'stereo_unary_costs:right',       'LEFT''s size, 2-by-3; got a 3-by-2 double'
%!   {img, img, [0 0.5]},                         'stereo_unary_costs:disparities', 'whole numbers'
%!   {img, img, [1 1]},                           'stereo_unary_costs:disparities', 'distinct'
%!   {img, img, 0, 'cost'},                       'stereo_unary_costs:option',      'no value'
%!   {img, img, 0, 'shift', 1},                   'stereo_unary_costs:option',      'got the char ''shift'''
%!   {img, img, 0, 'cost', 'l1'},                 'stereo_unary_costs:cost',        'got the char ''l1'''
%!   {img, img, 0, 'truncation', -1},             'stereo_unary_costs:truncation',  'the double -1'
%!   {img, img, 0, 'outside', 'zero'},            'stereo_unary_costs:outside',     'got the char ''zero'''
%!   {img, img, 0, 'outside', Inf},               'stereo_unary_costs:outside',     'the double Inf'
%!   {[1 NaN], [1 1], 0},                         'stereo_unary_costs:left',        'NaN or Inf'
%!   {uint8(img), uint8(img), 0, 'truncation', 20}, 'stereo_unary_costs:truncation', 'pass 20 / 255 = 0.07843'
%!   {uint8(img), uint8(img), 0, 'truncation', 400, 'cost', 'squared'}, 'stereo_unary_costs:truncation', 'pass 400 / 65025'
%! });

%!test  # labeling_energy's parts: the unary costs and the pair costs, summing to E
%! U = [0 1; 1 0; 0 1];
%! W = sparse([1 2], [2 3], [2 3], 3, 3); W = W + W';
%! [e, data, pair] = labeling_energy(U, W, [1 2 1]);
%! assert([e data pair], [5 0 5]);
%! [e, data, pair] = labeling_energy(U, W, [2; 2; 2], [1 4; 4 0.5]);
%! assert([e data pair], [2 + 2.5, 2, 2.5]);
%! assert(labeling_energy(U, W, [2; 2; 2], [1 4; 4 0.5]), e);

%!test  # one output at most from each new helper; labeling_energy three
%! calls = {@() stereo_unary_costs(zeros(2), zeros(2), 0), 'stereo_unary_costs'
%!          @() pair_cost_matrix('potts', 2),                'pair_cost_matrix'};
%! for k = 1:rows(calls)
%!   try
%!     [a, b] = calls{k, 1}();
%!     error('test:noError', '%s gave two outputs', calls{k, 2});
%!   catch err
%!     assert(err.identifier, [calls{k, 2} ':nargout'], err.message);
%!   end
%! end
%! try
%!   [a, b, c, d] = labeling_energy(zeros(2, 1), sparse(2, 2), [1 1]);
%!   error('test:noError', 'labeling_energy gave four outputs');
%! catch err
%!   assert(err.identifier, 'labeling_energy:nargout', err.message);
%! end
