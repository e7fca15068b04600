function check_couplings(caller, W, N, scan)
  % CHECK_COUPLINGS Raises CALLER:W unless W is a real sparse double N-by-N matrix that is
  % finite, non-negative and symmetric (on other couplings ICM may never stop). The
  % message names the first entry not finite, else the first negative one, else the first
  % W(i,j) ~= W(j,i), in column-major order: COUPLING_FAULT finds it in one pass over W's
  % storage, without a transposed copy or a list of its entries. A W that holds one
  % triangle only is told to pass W + W.'. With SCAN false, only the class and the size
  % are tested (for a caller whose native call tests the values).
  if ~issparse(W) || ~isa(W, 'double') || ~isreal(W)
    error([caller ':W'], 'W must be a real sparse double matrix; got %s', describe_value(W));
  end
  if ~isequal(size(W), [N N])
    error([caller ':W'], 'W must be N-by-N, N = size(U,1) = %d; got %s', N, describe_value(W));
  end
  if nargin > 3 && ~scan
    return;
  end
  fault = coupling_fault(W);
  i = fault(2);
  j = fault(3);
  switch fault(1)
    case 1
      error([caller ':W'], 'W must be finite; W(%d,%d) is %g', i, j, full(W(i, j)));
    case 2
      error([caller ':W'], 'W must be non-negative; W(%d,%d) is %g', i, j, full(W(i, j)));
    case 3
      if istriu(W) || istril(W)
        error([caller ':W'], ...
              ['W must be symmetric; W(%d,%d) is %g but W(%d,%d) is %g: W holds one triangle ' ...
               'only, so pass W + W.'' (labeling_energy reads the part above the diagonal, so ' ...
               'an upper triangle gives it the same energy; the sweeps read both)'], ...
              i, j, full(W(i, j)), j, i, full(W(j, i)));
      end
      error([caller ':W'], 'W must be symmetric; W(%d,%d) is %g but W(%d,%d) is %g', ...
            i, j, full(W(i, j)), j, i, full(W(j, i)));
  end
end
