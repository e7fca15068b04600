function check_transposed(caller, U, W)
  % CHECK_TRANSPOSED Raises CALLER:U when U's columns, not its rows, match the order of the
  % square W: U was given transposed (L-by-N) where one row per node (N-by-L) is taken.
  [N, L] = size(U);
  if ismatrix(U) && ismatrix(W) && size(W, 1) == size(W, 2) && L == size(W, 1) && N ~= L
    error([caller ':U'], ...
          'U must be N-by-L, one row per node; got a %d-by-%d U and a %d-by-%d W: U looks transposed (pass U.'')', ...
          N, L, size(W, 1), size(W, 2));
  end
end
