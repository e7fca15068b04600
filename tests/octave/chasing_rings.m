function [U, W, l0] = chasing_rings(copies)
  % [U, W, L0] = CHASING_RINGS(COPIES): a Potts problem whose ICM sweeps run on for about
  % 6e17 sweeps before their labels repeat: rings of 4, 6, 8, 12, ..., 48 nodes (one less is
  % each a prime from 3 to 47), COPIES of each, two labels and no unary costs. Node i of a
  % ring reads the next node alone, with weight -1 (it takes the label that node does not
  % hold); from all ones each ring repeats with period its length less 1, the whole with
  % their product. For tests of calls that only an interrupt ends.
  lengths = repmat([4 6 8 12 14 18 20 24 30 32 38 42 44 48], 1, copies);
  n = sum(lengths);
  last = cumsum(lengths);
  next = (2:n + 1)';
  next(last) = last - lengths + 1;   % the last node of a ring reads its first
  U = zeros(n, 2);
  W = sparse(next, (1:n)', -1, n, n);
  l0 = ones(n, 1);
end
