function check_pair_costs(caller, V, L, finite)
  % CHECK_PAIR_COSTS Raises CALLER:V unless V is a real full numeric or logical L-by-L
  % matrix that is symmetric (on other pair costs ICM may never stop) and holds no NaN;
  % with FINITE true, no Inf either. The message names the first offending entry. The
  % caller converts V to double.
  if ~(isnumeric(V) || islogical(V)) || ~isreal(V) || issparse(V) || ~isequal(size(V), [L L])
    error([caller ':V'], 'V must be a real full L-by-L matrix, L = size(U,2) = %d; got %s', ...
          L, describe_value(V));
  end
  if finite
    [a, b] = find(~isfinite(V), 1);
    if ~isempty(a)
      error([caller ':V'], 'V must be finite; V(%d,%d) is %g', a, b, V(a, b));
    end
  else
    [a, b] = find(isnan(V), 1);
    if ~isempty(a)
      error([caller ':V'], 'V must not hold NaN; V(%d,%d) is NaN', a, b);
    end
  end
  [a, b] = find(V ~= V.', 1);
  if ~isempty(a)
    error([caller ':V'], 'V must be symmetric; V(%d,%d) is %g but V(%d,%d) is %g', ...
          a, b, V(a, b), b, a, V(b, a));
  end
end
