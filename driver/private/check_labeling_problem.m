function check_labeling_problem(U, W, scan)
  % CHECK_LABELING_PROBLEM Raises multiscale_labeling:U or :W unless U and W make a
  % problem the driver can label: U as CHECK_UNARY_COSTS takes it, with no NaN, no -Inf,
  % at least one label and an allowed label (a cost below +Inf) at every node; W as
  % CHECK_COUPLINGS takes it. With SCAN false, only the classes and sizes are tested: the
  % native run tests the values (and refuses the same faults), and the driver calls this
  % again, in full, for the message when it refuses them.
  check_unary_costs('multiscale_labeling', U, W);
  [N, L] = size(U);
  if nargin > 2 && ~scan
    check_couplings('multiscale_labeling', W, N, false);
    return;
  end
  % The common case in two passes with no temporary array: a sum that is not NaN rules
  % out NaN (and +Inf with -Inf), a least value above -Inf rules out -Inf, and a sum
  % below +Inf rules out a row of +Inf alone. Otherwise the tests below find the first
  % offending entry.
  total = sum(U(:));
  if ~isnan(total) && total < Inf && (isempty(U) || min(U(:)) > -Inf) && (L >= 1 || N == 0)
    check_couplings('multiscale_labeling', W, N);
    return;
  end
  bad = find(isnan(U), 1);
  if ~isempty(bad)
    [i, a] = ind2sub([N L], bad);
    error('multiscale_labeling:U', 'U must not hold NaN; U(%d,%d) is NaN', i, a);
  end
  bad = find(U == -Inf, 1);
  if ~isempty(bad)
    [i, a] = ind2sub([N L], bad);
    error('multiscale_labeling:U', 'U must not hold -Inf; U(%d,%d) is -Inf', i, a);
  end
  if L < 1 && N > 0
    error('multiscale_labeling:U', ...
          'U must have at least one column (one per label); got %s', describe_value(U));
  end
  bad = find(all(U == Inf, 2), 1);
  if ~isempty(bad)
    error('multiscale_labeling:U', ...
          'U(%d,:) is +Inf for every label: node %d has no allowed label', bad, bad);
  end
  check_couplings('multiscale_labeling', W, N);
end
