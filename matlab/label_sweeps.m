%LABEL_SWEEPS Repeated ICM sweeps that visit only the nodes that may move.
%   [L, SWEEPS, VISITS, PENDING, PERIOD] = LABEL_SWEEPS(U, V, W, L0, MAXSWEEPS, START, MOVED)
%   sweeps from the labelling L0 until a sweep changes no label or MAXSWEEPS sweeps are made.
%   The labels and the sweep count are exactly, bit for bit, those of the loop
%       l = L0; sweeps = 0;
%       while sweeps < maxSweeps
%         next = sweep(l); sweeps = sweeps + 1; changed = any(next ~= l); l = next;
%         if ~changed, break; end
%       end
%   with sweep UNIFORM_LABEL_SWEEP(U, W, l) when V is [] and MATRIX_LABEL_SWEEP(U, V, W, l)
%   otherwise, provided the nodes outside START (and MOVED) are at a fixed point: each of
%   them would get its current label again.
%
%   A node's own label plays no part in its update, so a node none of whose neighbours has
%   changed since its last visit would get its label again. Each sweep therefore visits, in
%   node order, only the nodes that need a visit: those of START in the first sweep, then
%   those that read a node whose label changed since their last visit (a change before a
%   node in order is seen in the same sweep, one after it in the next). A sweep with nothing
%   to visit still counts, and ends the loop. Node i reads the nodes stored in column i of
%   W (its pattern: stored zeros count, the diagonal does not).
%
%   U, V, W    as LABEL_ENERGY takes them: V [] (any double with no element) for Potts, with
%              U N-by-L (one row per node); else V L-by-L and U L-by-N (one column per node).
%              W is an N-by-N real sparse double; it need not be symmetric.
%   L0         real full double array of N labels (any shape), taken as the sweeps take
%              them: a neighbour label below 1, NaN, or L+1 and above counts for nothing, a
%              fraction acts as its whole part.
%   MAXSWEEPS  a whole number from 0 up, or Inf (no limit: the sweeps run until one changes
%              nothing, or until they come back to an earlier labelling, see below). Numbers
%              from 2^64 up act as Inf.
%   START      [] (every node needs a visit in the first sweep) or a logical array of N
%              elements, true where a node needs one.
%   MOVED      [] or a logical array of N elements: the nodes whose labels the caller
%              replaced since the sweeps that gave START. Each of them, and each node that
%              reads it, also needs a visit in the first sweep. Ignored when START is [].
%   L          N-by-1 double, whole labels from 1 to L where a node was visited.
%   SWEEPS     the sweeps made (double); VISITS the node visits made (double).
%   PENDING    N-by-1 logical: the nodes a next sweep would visit, to pass as START to a
%              later call that goes on. All false when the loop stopped because a sweep
%              changed nothing. With MAXSWEEPS = 0 no sweep is made and PENDING is START
%              with MOVED and their readers added.
%   PERIOD     0, or, when the sweeps stopped on a return (below), the sweeps between the
%              two labellings that are the same.
%
%   Sweeps that never settle. With a W or V that is not symmetric, or where NaN or huge
%   costs let rounding decide, the loop above may never end: the labels after a sweep
%   decide all later sweeps, and they can come back to those after an earlier one. The
%   labellings after the sweeps are watched for that (at a cost per label change, not per
%   node). With MAXSWEEPS Inf the sweeps stop after the first sweep s whose labels are, bit
%   for bit, those after sweep 2^k - 1, the largest such number below s (L0 counts as the
%   labels after sweep 0): L holds those labels, SWEEPS is s, PERIOD is s - (2^k - 1), and
%   PENDING the nodes a next sweep would visit. A call that does not ask for PERIOD is told
%   by the warning label_sweeps:cycle. With a finite MAXSWEEPS the results are the loop's,
%   however large: after a return one period more is swept, and the whole periods left are
%   counted, sweeps and visits, without being swept.
%
%   Ctrl-C ends a long call within milliseconds; what it made is freed. In Octave it ends
%   as Octave's own interrupt does; in MATLAB (where the process offers its interrupt
%   query) with the error label_sweeps:interrupted.
%
%   Memory: besides its results, a call takes two bits per node, and N integers for a
%   moment to test whether W's pattern is symmetric; sweeps that change labels also log, per
%   node changed since the watch's last checkpoint, its number and label (16 bytes). When it is not, or when a column of W
%   does not list its rows ascending, the pattern is transposed once: N+1 and nnz(W)
%   further integers (8 bytes each) for the length of the call.
%
%   Errors (identifier: message):
%     label_sweeps:nargin     must have 7 inputs
%     label_sweeps:nargout    must have at most 5 outputs
%     label_sweeps:U          U must be a real full double matrix
%     label_sweeps:V          V must be [] or a real full double matrix
%     label_sweeps:W          W must be a real sparse double square matrix
%     label_sweeps:size       U must be N-by-L when V is [], else L-by-N with V L-by-L
%     label_sweeps:l          l0 must be a real full double array of N labels
%     label_sweeps:maxSweeps  maxSweeps must be a whole number from 0 up, or Inf
%     label_sweeps:start      start must be [] or a logical array of N elements
%     label_sweeps:moved      moved must be [] or a logical array of N elements
%   The tests are made in this order, before anything is created. A call that requests no
%   output only tests the number of inputs. An interrupted call (MATLAB):
%     label_sweeps:interrupted  interrupted by the user (Ctrl-C)
%   Warning: label_sweeps:cycle, "the labels after sweep S are those after sweep T: the
%   sweeps would repeat for ever, and stop there".
%
%   Example:
%     U = [0 1; 1 0; 0 1; 1 0];  W = sparse([1 2 3], [2 3 4], 2, 4, 4);  W = W + W';
%     [l, sweeps, visits] = label_sweeps(U, [], W, [2; 1; 2; 1], Inf, [], [])
%     % l = [2; 2; 1; 1], sweeps = 3, visits = 6: the second sweep visits nodes 1 and 2
%     % (node 1 moves), the third none
%     l(2) = 1;                                   % replaced by the caller
%     [l, sweeps, visits] = label_sweeps(U, [], W, l, Inf, false(4, 1), [false; true; false; false])
%     % l = [1; 1; 1; 1], sweeps = 2, visits = 3: node 2 and its readers 1 and 3 (node 1
%     % follows node 2), then none
%     W = sparse([2 1], [1 2], [-1 1], 2, 2);     % node 1 shuns node 2's label, node 2 follows 1
%     [l, sweeps, visits, pending, period] = label_sweeps(zeros(2), [], W, [1; 1], Inf, [], [])
%     % l = [2; 2], sweeps = 3, period = 2: (2,2), (1,1), (2,2) again
%
%   See also UNIFORM_LABEL_SWEEP, MATRIX_LABEL_SWEEP, ICM_SWEEPS, LABEL_ENERGY.
