%MULTISCALE_RUN The whole multiscale method, or ICM alone, in one native call.
%   [L, SUMMARY, LEVELS, TRACE, SECONDS, ORDERS] = MULTISCALE_RUN(U, V, W, INIT, ORDER, SETTINGS)
%   [...] = MULTISCALE_RUN(U, V, W, INIT, ORDER, SETTINGS, PROGRESS)
%   runs the method of MULTISCALE_LABELING (which calls it, and whose help describes the
%   method, the options and the records): every level of every cycle, the sweeps, the
%   energies, the coarse problems and the stop rules, in the native core, over views of the
%   arguments (no copy of U or W). MULTISCALE_LABELING and ICM_SWEEPS test their arguments
%   and give the errors a user reads; this routine tests them again only so far as it
%   needs to return on any input.
%
%   U         N-by-L real full double unary costs, one row per node.
%   V         [] (Potts) or the L-by-L real full double pair costs.
%   W         N-by-N real sparse double couplings: finite, non-negative, symmetric.
%   INIT      [] (each node's label of least unary cost, the lowest on a tie) or N labels.
%   ORDER     [] or N node numbers, a permutation of 1:N (the given visiting order).
%   SETTINGS  a real full double array of 16 to 19 numbers, in this order:
%               mode (0 the multiscale method, 1 ICM alone), beta, maxD, order (0
%               'random', 1 'natural', 2 ORDER), seed (a whole number from 0 below 2^64),
%               minNodes, maxLevels, sweeps, firstSweeps, downSweeps, upSweeps,
%               lastSweeps, cycles, minGain, trace (0 or 1), verbose (0 or 1: a line
%               per level as it ends, printed through the host), then, each at its
%               default when left out, resume (0 or 1: the first cycle coarsens by the
%               equal labels of INIT, as the later cycles do by theirs), closeLabels
%               (a finite real of at least 0) and threads (at least 1, default 1: the
%               threads of the passes whose items are independent, with the same result
%               for any count; a module built for MATLAB's run-time runs one,
%               doc/options.md); the counts whole numbers of
%               at least 0 (maxD, maxLevels and cycles at least 1), the sweep limits and
%               minNodes, maxLevels and cycles also Inf. ICM alone sweeps from INIT (which
%               it needs) until a sweep changes no label or firstSweeps sweeps; with trace
%               its TRACE holds the energy before the sweeps and after each (without
%               it no energy is computed, and SUMMARY holds NaN for both).
%   PROGRESS  [] or a function handle, called through the host after each level as
%             [STOP, FAILURE] = PROGRESS(ROW), ROW the level's record (a row of LEVELS).
%             A true STOP ends the run there with the best labels so far; a FAILURE
%             other than [] ends it too and is raised again (RETHROW) once the run has
%             freed its memory. An error raised in the call is caught, never unwinding
%             through the native run, and raised after it: Octave's interrupt as an
%             interrupt, any other as multiscale_run:progress with the error's text.
%
%   L         N-by-1 labels.
%   SUMMARY   [energyStart energy cycles stopped], stopped 1 when PROGRESS stopped the
%             run (the finer levels of that cycle then have energyBefore and energyAfter NaN).
%   LEVELS    one row per level of every cycle, finest first within a cycle, with the
%             columns cycle, level, nodes, coarseNodes, interpolationEntries, energyIn,
%             preSweeps, energyCarried, energyBefore, energyAfter, sweeps, preVisits,
%             visits, then the level's seconds in the label sweeps, the energies, the
%             choice of the coarse nodes, the assignment, the coarse costs, the coarse
%             couplings, the thinning and the rest of the coarsening.
%   TRACE     rows [cycle sweeps energy] of the finest level (with the trace setting).
%   SECONDS   1-by-8: the run's seconds in the same eight parts, its energies outside the
%             levels included.
%   ORDERS    the visiting orders drawn under 'random', one after another in a column, in
%             the order the levels were coarsened (see MULTISCALE_LABELING's option seed).
%
%   Errors (identifier: message):
%     multiscale_run:nargin    must have 6 or 7 inputs
%     multiscale_run:nargout   must have at most 6 outputs
%     multiscale_run:U         U must be a real full double N-by-L matrix
%                              U must hold no NaN and no -Inf, and a cost below +Inf at every node
%     multiscale_run:V         V must be [] or a real full double L-by-L matrix
%                              V must be finite and symmetric
%     multiscale_run:W         W must be a real sparse double N-by-N matrix
%                              W must be finite, non-negative and symmetric, its rows ascending
%     multiscale_run:init      init must be [] or a real full double array of N labels
%                              init must hold whole labels from 1 to L
%                              ICM needs N starting labels
%     multiscale_run:order     order must be [] or a real full double array of N node numbers
%                              order must be a permutation of 1 to N
%                              a given order needs N node numbers
%     multiscale_run:settings  settings must be a real full double array of 16 to 19 valid settings
%                              settings hold an option out of its range
%     multiscale_run:progress  progress must be [] or a function handle
%                              progress must return true or false as its first output
%                              the progress function raised an error: (its text)
%
%   See also MULTISCALE_LABELING, ICM_SWEEPS, LABEL_SWEEPS.
