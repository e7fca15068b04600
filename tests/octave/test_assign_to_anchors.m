% Tests of assign_to_anchors in Octave. Run with test('test_assign_to_anchors').

%!function aggregate = reference_assignment(W, anchors, l)
%! % The driver's hard aggregation before assign_to_anchors: the transposed interpolation
%! % Pt, thinned to one entry per column by ThinColumns.
%! N = size(W, 1);
%! [ui, uj, uw] = find(triu(W, 1));
%! keep = uw > 0;
%! if ~isempty(l)
%!   keep = keep & l(ui) == l(uj);
%! end
%! ai = ui(keep); aj = uj(keep); aw = uw(keep);
%! coarse_nodes = find(anchors);
%! Nc = numel(coarse_nodes);
%! coarse_index = zeros(N, 1);
%! coarse_index(coarse_nodes) = 1:Nc;
%! ci = coarse_index(ai); cj = coarse_index(aj);
%! tie_i = ci > 0 & cj == 0;
%! tie_j = cj > 0 & ci == 0;
%! Pt = sparse([ci(tie_i); cj(tie_j); (1:Nc)'], [aj(tie_i); ai(tie_j); coarse_nodes(:)], ...
%!             [aw(tie_i); aw(tie_j); ones(Nc, 1)], Nc, N);
%! [pr, pc] = find(ThinColumns(Pt, 1));
%! aggregate = zeros(N, 1);
%! aggregate(pc) = pr;
%!endfunction

%!test  # hand-worked: the strongest anchor, the lowest number on a tie
%! W = sparse([1 2], [2 3], [1 2], 3, 3);  W = W + W';
%! assert(assign_to_anchors(W, logical([1 0 1]), []), [1; 2; 2]);
%! W = sparse([1 2], [2 3], [2 2], 3, 3);  W = W + W';
%! assert(assign_to_anchors(W, logical([1 0 1]), []), [1; 1; 2]);
%! assert(assign_to_anchors(W, logical([1 0 1]), [1 2 2]), [1; 2; 2]);
%! assert(assign_to_anchors(W, logical([1 0 1]), [1 2 3]), [1; 0; 2]);

%!test  # against the code it replaces, after SelectAnchors, with ties and labels
%! rand('state', 3);
%! for trial = 1:30
%!   n = 5 + randi(40);
%!   W = round(sprand(n, n, 0.3) * 3);       # whole weights: many ties, some 0
%!   W = triu(W, 1) + triu(W, 1).';
%!   l = randi(2, n, 1);
%!   for labels = {[], l}
%!     nC = anchor_couplings(W, labels{1});
%!     anchors = SelectAnchors(nC, randperm(n), 0.3);
%!     got = assign_to_anchors(W, anchors, labels{1});
%!     assert(got, reference_assignment(W, anchors, labels{1}));
%!     assert(all(got > 0));                  # SelectAnchors leaves no node without one
%!   end
%! end

%!test  # argument errors
%! W = sparse([1 2], [2 1], [1 1], 2, 2);
%! e = @(id, msg) {['assign_to_anchors:' id], ['assign_to_anchors: ' msg]};
%! bad = {
%!   {full(W), [true false], []}, e('W', 'W must be a real sparse double square matrix')
%!   {W, [1 0], []}, e('anchors', 'anchors must be a full logical array of N elements')
%!   {W, true, []}, e('anchors', 'anchors must be a full logical array of N elements')
%!   {W, [true false], [1 2 3]}, e('l', 'l must be [] or a real full double array of N labels')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() assign_to_anchors(a{:}), bad{i, 2}{:});
%! end
%! assert_host_error(2, @() assign_to_anchors(W, [true false], []), ...
%!                   'assign_to_anchors:nargout', 'assign_to_anchors: must have exactly 1 output');
