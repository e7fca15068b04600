function check_unary_costs(caller, U, W)
  % CHECK_UNARY_COSTS Raises CALLER:U unless U is a real full double matrix with one row
  % per node (N-by-L); the message names what came, and says when U looks transposed
  % against the square W (CHECK_TRANSPOSED).
  if ~isa(U, 'double') || ~isreal(U) || issparse(U) || ~ismatrix(U)
    error([caller ':U'], 'U must be a real full double N-by-L matrix; got %s', ...
          describe_value(U));
  end
  check_transposed(caller, U, W);
end
