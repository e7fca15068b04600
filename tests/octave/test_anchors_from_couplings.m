% Tests of anchors_from_couplings in Octave. Run with test('test_anchors_from_couplings').

%!test  # SelectAnchors on anchor_couplings' matrix, which it replaces, bit for bit
%! rand('state', 7);
%! for trial = 1:30
%!   n = randi(60);
%!   W = sprand(n, n, 0.2);  W = triu(W, 1) + triu(W, 1).';
%!   if mod(trial, 2)
%!     W = round(W * 3);                     # ties
%!   end
%!   l = randi(3, n, 1);
%!   ord = randperm(n);
%!   for labels = {[], l}
%!     for beta = [0.2 0.3 0.5]
%!       a = anchors_from_couplings(W, labels{1}, ord, beta);
%!       assert(a, SelectAnchors(anchor_couplings(W, labels{1}), ord, beta));
%!     end
%!   end
%! end

%!test  # argument errors
%! W = sparse([1 2], [2 1], [1 1], 2, 2);
%! e = @(id, msg) {['anchors_from_couplings:' id], ['anchors_from_couplings: ' msg]};
%! bad = {
%!   {full(W), [], [1 2], 0.3}, e('W', 'W must be a real sparse double square matrix')
%!   {W, [1 2 3], [1 2], 0.3}, e('l', 'l must be [] or a real full double array of N labels')
%!   {W, [], [1 2 1], 0.3}, e('ord', 'ord must be a real full double array of N elements')
%!   {W, [], [1 2], {0.3}}, e('beta', 'beta must be a real scalar')
%!   {W, [], [1 2], 1}, e('betaRange', 'beta must be in the range (0,1)')
%!   {W, [], [1 3], 0.3}, e('ordRange', 'ord must hold node numbers from 1 to N')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() anchors_from_couplings(a{:}), bad{i, 2}{:});
%! end
