function [l, info, varargout] = multiscale_labeling(U, W, varargin)
  % MULTISCALE_LABELING Multiscale minimisation of a discrete labelling energy.
  %   L = MULTISCALE_LABELING(U, W) labels the N nodes of a graph with labels 1 to
  %   size(U,2) so as to lower the Potts energy
  %       E(L) = sum_i U(i, L(i)) + sum_{i<j} W(i,j) * [L(i) ~= L(j)].
  %   With OPTIONS.V given, the pair cost is W(i,j) * V(L(i), L(j)) instead.
  %
  %   U  N-by-L real full unary costs, one row per node (as UNIFORM_LABEL_SWEEP takes
  %      them): U(i,a) is the cost of label a at node i. +Inf forbids a label; NaN and
  %      -Inf are refused, and so is a row of +Inf alone (a node with no allowed label
  %      would make every labelling's energy Inf, with none better than another). A
  %      single, integer or logical U (and OPTIONS.V) is converted to double once, with
  %      the results of passing double(U): the copy takes N*L*8 bytes while the call
  %      runs (for a 1000-by-1000 image with 16 labels, 128 MB beside a single U's 64 MB);
  %      a double U is read in place. IMAGE_UNARY_COSTS makes U from an image: an image
  %      passed as U (ROWS-by-COLS, so with N = ROWS*COLS entries but not N rows) is
  %      refused, saying so.
  %   W  N-by-N real sparse double couplings: symmetric, finite, non-negative, the
  %      diagonal included (it is tested so, but no cost reads it). GRID_COUPLINGS
  %      builds them for an image. Both triangles are needed: a W of one triangle is
  %      refused, told to pass W + W.' (LABELING_ENERGY, which reads only the part above
  %      the diagonal, gives an upper triangle the energy of the symmetric W).
  %   L  N-by-1 double column of whole labels from 1 to size(U,2).
  %
  %   The method. Each cycle first makes ICM sweeps at the finest level, then builds a
  %   pyramid of ever smaller labelling problems, solves the smallest with ICM sweeps, and
  %   carries its labels down again, refining them with ICM sweeps at every finer level:
  %   - Coarse nodes: SELECTANCHORS' choice on the row-normalised couplings nC(r,p) =
  %     A(r,p) / sum(A(r,:)) (ANCHORS_FROM_COUPLINGS makes it without nC), so that a node
  %     becomes a coarse node when at most the fraction BETA of its coupling ties it to the
  %     coarse nodes taken before it. In the first cycle A is W (unless OPTIONS.resume);
  %     in later cycles A keeps only the couplings between nodes of equal current label,
  %     so that the pyramid follows the regions of the current labelling.
  %   - Interpolation: every node is tied to the coarse nodes it is coupled to in A (a
  %     coarse node to itself alone). With MAXD = 1 (the default: hard aggregation) each
  %     node belongs to its strongest coarse node, the lowest-numbered on a tie
  %     (ASSIGN_TO_ANCHORS); with MAXD > 1 THINCOLUMNS keeps its MAXD strongest ties (it
  %     thins the columns of the transposed interpolation, one column per fine node),
  %     which are then normalised to sum 1.
  %   - Coarse problem: under hard aggregation the coarse unary costs are the sums over
  %     each aggregate (AGGREGATE_COSTS, which with V adds V(a,a) times the couplings
  %     inside it) and the coarse couplings the sums of the couplings between two
  %     aggregates (AGGREGATE_COUPLINGS), so the coarse energy of a coarse labelling
  %     equals the fine energy of the labelling it stands for. With MAXD > 1 they are the
  %     Galerkin products P'*U and P'*W*P.
  %   - Labels carried to the finer level: each node takes the label of its strongest
  %     coarse node (its only one under hard aggregation). Of the carried labelling and
  %     the one the level held before, the one of lower energy is kept; then ICM sweeps
  %     run until no label changes or the level's limit (OPTIONS.upSweeps,
  %     OPTIONS.lastSweeps at the finest level) is reached.
  %   - Each later cycle starts from the result of the one before (with a fresh visiting
  %     order under 'random'; the natural or given order repeats), and the better of the
  %     two is kept. The cycles stop after OPTIONS.cycles, or after the first that lowers
  %     the energy by no more than OPTIONS.minGain times its magnitude (by default: the
  %     first that lowers nothing).
  %   Guarantees: the energy never rises during the sweeps of a level (for symmetric W
  %   and V, in exact arithmetic; exactly with whole-number costs and MAXD = 1, since
  %   MAXD > 1 makes fractional coarse costs); the returned labelling's energy is no
  %   higher than that of the finest level's starting labelling (OPTIONS.init), nor than
  %   that of ICM alone from it when ICM stops within OPTIONS.firstSweeps sweeps (a finest
  %   level too small to coarsen makes its first and last sweeps as one run of at most
  %   firstSweeps + lastSweeps sweeps). The result is a local minimum of ICM at the finest
  %   level unless OPTIONS.lastSweeps cut the last sweeps short. The sweeps (LABEL_SWEEPS)
  %   visit only the nodes whose neighbours moved since their last visit, which gives the
  %   labels of sweeps over every node bit for bit: a level starts from the nodes its last
  %   sweeps left pending (the finest level from one cycle to the next), and, when carried
  %   labels replace its own, also from the nodes replaced and their neighbours.
  %
  %   [L, INFO] = MULTISCALE_LABELING(U, W, OPTIONS) takes a struct of options, every
  %   field optional; MULTISCALE_LABELING(U, W, NAME, VALUE, ...) takes them as name-value
  %   pairs, and MULTISCALE_LABELING(U, W, OPTIONS, NAME, VALUE, ...) both, the pairs
  %   overriding the struct (a name given twice: the last counts). Names are
  %   case-sensitive. The options:
  %     beta       SELECTANCHORS threshold, 0 < beta < 1 (default 0.3). A lower value
  %                takes fewer coarse nodes. On a 4-connected grid with uniform weights
  %                each of a node's four neighbours holds 1/4 of its coupling (1/3 and
  %                1/2 at the borders and corners), so a beta in [0.25, 0.5) refuses a
  %                node with two coarse neighbours taken before it: about half of the
  %                nodes become coarse nodes (a checkerboard in the natural order).
  %                Advice: keep 0.3. Measured on real problems (a stereo pair, a
  %                photograph's segmentation and denoising; 5 seeds each), 0.2 took 0.65
  %                to 0.96 of the time and ended up to 0.54% higher; 0.4 came within
  %                0.33% of 0.3; 0.5 to 0.9 took 1.1 to 2.9 times as long and ended up
  %                to 1.5% higher or at most 0.4% lower. The tables: doc/options.md
  %                (source tree).
  %     maxD       interpolation entries kept per fine node, a whole number >= 1
  %                (default 1: hard aggregation, the exact coarse energy).
  %     order      SELECTANCHORS visiting order: 'random' (default: a fresh random
  %                permutation at every level of every cycle, drawn natively from
  %                OPTIONS.seed),
  %                'natural' (1 to N at every level), or a permutation of 1:N for the
  %                finest level (coarser levels then visit their nodes in the order of
  %                their fine nodes in it). Measured on the real problems of
  %                doc/options.md, 'natural' took 0.64 to 0.98 of the time and ended
  %                0.25 to 0.49% above the mean of five random seeds on four of seven
  %                (above every seed on three), the same or lower on the others; its
  %                cycles repeat one another and stall sooner.
  %     seed       whole number from 0 below 2^64 keying the random orders (default 0).
  %                They come from the native generator, not from RAND's, whose state is
  %                left alone: every host and front end gives the same permutations, and
  %                so the same labels, for one seed. The generator is xoshiro256** with
  %                its state filled by splitmix64 from the seed; a draw below n refuses
  %                results below (2^64 - n) mod n and takes the first other one mod n;
  %                a permutation of 1..n swaps, for i from n down to 2, entry i with
  %                entry j + 1, j a draw below i (Fisher-Yates, from 1:n). One generator
  %                serves the run: an order is drawn each time a level's coarsening is
  %                tried, cycle by cycle, finest level first (doc/options.md has the
  %                generator's steps).
  %     minNodes   a level of at most this many nodes is not coarsened (default 100).
  %     maxLevels  most levels, the finest included (default 30); 1 gives ICM alone.
  %                The pyramid also ends at a coarse level of more than 0.9 times its
  %                fine level's nodes (one that barely shrinks: the next would cost a
  %                level's sweeps for little), and it ends before a coarse level as
  %                large as its fine one (that level is not kept). Both are fixed rules,
  %                not options (doc/options.md).
  %     sweeps     most ICM sweeps per level (default 50); a level stops earlier when a
  %                sweep changes no label. The schedule below refines it:
  %     firstSweeps  at the finest level before it is coarsened (default [] : sweeps)
  %     downSweeps   at each coarser level before it is coarsened (default [] : 2, or
  %                  sweeps when that is less)
  %     upSweeps     at each coarser level after the labels are carried to it, the
  %                coarsest level included (default [] : sweeps)
  %     lastSweeps   at the finest level after the labels are carried to it (default [] :
  %                sweeps); each a whole number of at least 0, or Inf. Under Inf, sweeps
  %                that come back to an earlier labelling (only where rounding decides:
  %                W and V are symmetric) stop there, with the warning
  %                label_sweeps:cycle; a finite limit, however large, gives the result
  %                of making every sweep (LABEL_SWEEPS). Ctrl-C ends a run at once.
  %     cycles     most cycles (default 4).
  %     minGain    the cycles stop after one that lowers the energy by no more than
  %                minGain * |energy before it| (default 0: after one that lowers
  %                nothing); a finite real of at least 0.
  %     V          L-by-L real finite symmetric pair costs (default []: Potts). Every
  %                sweep then is MATRIX_LABEL_SWEEP (which takes U transposed, L-by-N).
  %     init       N labels to start from at the finest level (default: each node's
  %                label of least unary cost, the lowest on a tie).
  %     resume     true makes the first cycle coarsen as the later ones do, by the
  %                couplings between nodes of equal label in init (default false). To
  %                go on from an earlier run's result L: init L, resume true. Without
  %                it the first cycle's pyramid is built from W alone, whatever init
  %                is; from a good labelling that cycle then often gains nothing, and
  %                the no-gain rule ends the run there (doc/options.md has the figures).
  %     closeLabels  under MAXD = 1, the label-filtered coarsenings also keep, for the
  %                choice and the assignment of the coarse nodes, the couplings between
  %                labels a ~= b of V(a,b) at most this (1 under Potts); the coarse
  %                problem is built from all couplings as ever (default 0: equal labels
  %                only). Under a smooth V equal labels alone leave too few couplings,
  %                and the later cycles hardly coarsen (doc/options.md).
  %     verbose    true prints a line per level as it ends: cycle by cycle, the coarsest
  %                level first, each after its sweeps that follow the carrying (default
  %                false).
  %     progress   a function handle (default []: none), called as each level ends (when
  %                verbose prints its line, after it) with the level's record, a struct
  %                with the fields of an element of INFO.levels. Returning true stops the
  %                run there: L is then the best labelling so far (the lower in energy of
  %                the finest level's and the one the last whole cycle kept), INFO.stopped
  %                is true and INFO.levels holds the levels made, the finer levels of the
  %                stopped cycle with energyBefore and energyAfter NaN (they made no sweeps
  %                after the carrying). Returning false goes on; a function declared with
  %                no output is called without one and never stops the run. An error in
  %                it (or an answer neither true nor false, multiscale_labeling:progress)
  %                ends the call with that error, once the native run has freed its
  %                memory. Ctrl-C ends the run at once, in the function too. Example,
  %                stop once a level at the finest ends below an energy E:
  %                  'progress', @(r) r.level == 1 && r.energyAfter < E
  %     trace      true records the energy after every sweep of the finest level in
  %                INFO.trace (default false).
  %     threads    most threads of the native passes whose items are independent (the
  %                tests of U and W, the starting labels, parts of the coarsening), a
  %                whole number >= 1 (default 1). The result is the same, bit for bit,
  %                for any count. The modules built for MATLAB's C++ run-time (and so
  %                the Octave modules of the same build) run one thread whatever the
  %                count (doc/options.md).
  %
  %   INFO is a struct with the fields
  %     energyStart  energy of the starting labelling
  %     energy       energy of L
  %     cycles       cycles made (a cycle stopped by OPTIONS.progress counts)
  %     levels       struct array, one element per level of every cycle, finest first
  %                  within a cycle, with fields cycle, level, nodes, coarseNodes,
  %                  interpolationEntries, energyIn (of the labels the cycle brought to
  %                  the level), preSweeps (the sweeps made on them before the level
  %                  was coarsened, or its coarsening tried: at most
  %                  OPTIONS.firstSweeps at the finest level, OPTIONS.downSweeps at a
  %                  coarser one; 0 at a coarsest level whose coarsening was not tried,
  %                  and the sweeps made before the try at a coarsest level whose coarse
  %                  level was dropped for keeping every node),
  %                  energyCarried (of the labels carried from the coarser level;
  %                  NaN at the coarsest), energyBefore and energyAfter (of the
  %                  labelling before and after the level's sweeps after the carrying),
  %                  sweeps (those sweeps), and time (a struct of the seconds spent by
  %                  the level's sweeps, energies and coarsening in each native kernel)
  %     time         seconds in total (total), in each native kernel, one field named
  %                  after the routine that is its building block (uniform_label_sweep,
  %                  matrix_label_sweep, ThinColumns, label_energy,
  %                  anchors_from_couplings, assign_to_anchors, aggregate_costs,
  %                  aggregate_couplings, label_sweeps), in the rest of building the
  %                  coarse problems (coarsening), and the rest (other: this function's
  %                  own code, the argument tests among it). The whole run is one call
  %                  of MULTISCALE_RUN, which times its parts itself. The label sweeps
  %                  make every sweep: their seconds count also in the field of the
  %                  sweep they repeat (uniform_label_sweep under Potts,
  %                  matrix_label_sweep with V), and once in total = kernels +
  %                  coarsening + other
  %     visits       the node visits of the sweeps, one row [cycle level preVisits
  %                  visits] per element of levels: those of its preSweeps and of its
  %                  sweeps
  %     trace        with OPTIONS.trace, the energies of the finest level, one row
  %                  [cycle sweeps energy] each, sweeps counting the finest level's
  %                  sweeps so far: before and after each of its first sweeps, then
  %                  of the labelling kept after the carrying (the same sweep count)
  %                  and after each of its last sweeps
  %     stopped      true when OPTIONS.progress stopped the run, else false
  %
  %   The coupling weight. Against unary costs in units of the noise (IMAGE_UNARY_COSTS,
  %   SIGMA the noise's standard deviation) and a 4-connected Potts prior of weight LAMBDA
  %   (GRID_COUPLINGS(SZ, 4, LAMBDA)), take LAMBDA = max(2, g), g the median gap between
  %   each pixel's least and second-least unary cost:
  %       s = sort(U, 2);  g = median(s(:, 2) - s(:, 1));  lambda = max(2, g);
  %   On a noisy image g is small and LAMBDA is 2 (measured on three photographs and a
  %   generated image with noise of 0.1 added, 4 and 8 levels: within 0.6 points of the
  %   best weight tried in 7 of 8 cases, where LAMBDA = 1 fell 4 to 28 points below it in
  %   4). On a clean photograph SIGMA estimated from the image measures texture, the costs
  %   are large (g from 2.5 to 10) and LAMBDA = 1 hardly smooths (ICM and this function
  %   differed on 0.4 to 2% of the pixels), while LAMBDA = g removes the lone pixels. With
  %   8 or more levels try 2 g too; a larger LAMBDA rounds corners off and removes thin
  %   parts. LABELING_ENERGY's parts, [E, EDATA, EPAIR], show how much the prior weighs.
  %   GRID_COUPLINGS' help has the advice in full, doc/options.md the tables (in the folder
  %   doc beside this file in the package and the archive, and in the source tree).
  %
  %   Errors: argument errors have identifiers multiscale_labeling:nargin, :nargout, :U
  %   (also when U looks transposed, L-by-N, or like an image), :W, :options, :unknownOption (the message
  %   lists the valid names) and one per option (multiscale_labeling:beta, ...); the
  %   message says which condition failed and what came instead (its class and size, or
  %   the offending entry). Errors of the native routines pass through unchanged.
  %
  %   Example:
  %     img = ...;                                 % a rows-by-cols grey image
  %     levels = [0 0.5 1];  sigma = 0.3;          % the grey level of each label
  %     U = (img(:) - levels) .^ 2 / (2 * sigma^2);
  %     W = grid_couplings(size(img), 4, 2);
  %     [l, info] = multiscale_labeling(U, W, 'beta', 0.3, 'cycles', 4);
  %     [l, info] = multiscale_labeling(U, W, struct('beta', 0.3, 'cycles', 4));  % the same
  %     labels = reshape(l, size(img));
  %
  %   See also IMAGE_LEVELS, IMAGE_UNARY_COSTS, GRID_COUPLINGS, LABELS_TO_IMAGE,
  %   LABELING_ENERGY, ICM_SWEEPS, MULTISCALE_RUN, SELECTANCHORS, THINCOLUMNS,
  %   UNIFORM_LABEL_SWEEP, MATRIX_LABEL_SWEEP, LABEL_ENERGY, ANCHORS_FROM_COUPLINGS,
  %   ASSIGN_TO_ANCHORS, AGGREGATE_COSTS, AGGREGATE_COUPLINGS, COUPLING_FAULT.
  started = tic;
  if nargin < 2
    error('multiscale_labeling:nargin', ...
          'multiscale_labeling takes U, W and options (a struct or name-value pairs); got %d argument(s)', ...
          nargin);
  end
  check_outputs('multiscale_labeling', nargout, 2);
  % The values of U and W are tested by the native call; their messages come from the
  % full tests, made only when a call is refused (a fault of U or W before one of options).
  check_labeling_problem(U, W, false);
  if ~isa(U, 'double')
    U = double(U);                                  % the one copy, N*L*8 bytes
  end
  [N, L] = size(U);
  try
    opt = labeling_options(varargin, N, L);
  catch err
    check_labeling_problem(U, W);
    rethrow(err);
  end

  % One native call makes the whole run (MULTISCALE_RUN); its settings in their order.
  order = [];
  order_kind = 0;                                   % 'random'
  if isnumeric(opt.order)
    order = opt.order(:);
    order_kind = 2;
  elseif strcmp(opt.order, 'natural')
    order_kind = 1;
  end
  init = [];
  if ~isempty(opt.init)
    init = double(opt.init(:));
  end
  settings = cellfun(@double, {0, opt.beta, opt.maxD, order_kind, opt.seed, opt.minNodes, ...
                               opt.maxLevels, opt.sweeps, opt.firstSweeps, opt.downSweeps, ...
                               opt.upSweeps, opt.lastSweeps, opt.cycles, opt.minGain, ...
                               opt.trace, opt.verbose, opt.resume, opt.closeLabels, ...
                               opt.threads});
  progress = [];
  if ~isempty(opt.progress)
    potts = isempty(opt.V);
    user = opt.progress;
    progress = @(row) progress_call(user, row, potts);
  end
  try
    [l, summary, records, trace, seconds] = ...
        multiscale_run(U, double(opt.V), W, init, order, settings, progress);
  catch err
    if any(strcmp(err.identifier, {'multiscale_run:U', 'multiscale_run:W'}))
      check_labeling_problem(U, W);
    end
    rethrow(err);
  end

  info = struct('energyStart', summary(1), 'energy', summary(2), 'cycles', summary(3), ...
                'levels', level_records(records, isempty(opt.V)), 'time', [], ...
                'trace', trace, 'visits', records(:, [1 2 12 13]), ...
                'stopped', summary(4) == 1);
  info.time = run_time(seconds, isempty(opt.V), toc(started));
end
