function check_image_given(caller, U, W)
  % CHECK_IMAGE_GIVEN Raises CALLER:U when U looks like an image where its unary costs are
  % taken: W is square of order N, U has not N rows (nor N columns: that is U transposed),
  % but its first two dimensions hold N entries (a ROWS-by-COLS grey or ROWS-by-COLS-by-C
  % colour image of N pixels).
  if ~(isnumeric(U) || islogical(U)) || ndims(U) > 3 || ~ismatrix(W) || size(W, 1) ~= size(W, 2)
    return;
  end
  N = size(W, 1);
  if N > 1 && size(U, 1) ~= N && size(U, 2) ~= N && size(U, 1) * size(U, 2) == N
    error([caller ':U'], ...
          ['U must be N-by-L, one row of costs per node, N = size(W,1) = %d; got %s, whose ' ...
           '%d-by-%d = N entries look like the image itself: make its costs with ' ...
           'image_unary_costs(img, levels, sigma)'], N, describe_value(U), size(U, 1), size(U, 2));
  end
end
