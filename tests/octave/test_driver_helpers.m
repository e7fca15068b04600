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

%!test  # icm_sweeps argument errors; the routines' own errors pass through
%! U = zeros(2); W = sparse(2, 2);
%! cases = {
%!   {U, W},                  'icm_sweeps:nargin'
%!   {U, W, [1 1], -1},       'icm_sweeps:maxSweeps'
%!   {U, W, [1 1], 1.5},      'icm_sweeps:maxSweeps'
%!   {U, full(W), [1 1]},     'uniform_label_sweep:line_86'
%!   {U, W, [1 1 1]},         'uniform_label_sweep:line_99'
%! };
%! for k = 1:rows(cases)
%!   try
%!     icm_sweeps(cases{k, 1}{:});
%!     error('test:noError', 'case %d raised no error', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2}, sprintf('case %d', k));
%!   end
%! end
