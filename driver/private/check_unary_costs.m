function check_unary_costs(caller, U, W)
  % CHECK_UNARY_COSTS Raises CALLER:U unless U is a real full numeric or logical matrix
  % with one row per node (N-by-L); the message names what came, and says when U looks
  % like an image (CHECK_IMAGE_GIVEN) or transposed (CHECK_TRANSPOSED) against the square W.
  check_image_given(caller, U, W);
  if ~(isnumeric(U) || islogical(U)) || ~isreal(U) || issparse(U) || ~ismatrix(U)
    error([caller ':U'], 'U must be a real full numeric or logical N-by-L matrix; got %s', ...
          describe_value(U));
  end
  check_transposed(caller, U, W);
end
