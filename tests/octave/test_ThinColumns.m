% Tests of ThinColumns in Octave. Run with test('test_ThinColumns').

%!function check_stored(Q, m, n, jc, ir, pr)
%!  % Q is m-by-n real sparse double storing exactly jc, ir (0-based) and pr, bit for bit,
%!  % with room for exactly its entries (Octave gives at least 1).
%!  assert(issparse(Q) && isreal(Q) && strcmp(class(Q), 'double'));
%!  assert(size(Q), [m n]);
%!  [i, j, v] = find(Q);  % storage order, stored zeros included
%!  assert(numel(v), numel(pr));
%!  assert(i(:).' - 1, ir);
%!  counts = accumarray([j(:); n + 1], 1).';
%!  assert(cumsum([0 counts(1:n)]), jc);
%!  assert(typecast(v(:).', 'uint64'), typecast(pr, 'uint64'));
%!  assert(nzmax(Q), max(numel(pr), 1));
%!endfunction

%!shared tie
%! tie = csc_from_parts(6, 1, [0 6], 0:5, [2 2 2 1 3 2]);

%!test  # tie at the cut: the heap decides which 2s survive; rows written ascending
%! check_stored(ThinColumns(tie, 3), 6, 1, [0 3], [0 1 4], [2 2 3]);
%! check_stored(ThinColumns(tie, 2), 6, 1, [0 2], [0 4], [2 3]);
%! check_stored(ThinColumns(tie, 1), 6, 1, [0 1], 4, 3);
%! check_stored(ThinColumns(tie, 6), 6, 1, [0 6], 0:5, [2 2 2 1 3 2]);
%! P = csc_from_parts(6, 1, [0 6], 0:5, [1 1 1 1 1 2]);
%! check_stored(ThinColumns(P, 4), 6, 1, [0 4], [0 1 3 5], [1 1 1 2]);
%! check_stored(ThinColumns(sparse(ones(5, 1)), 2), 5, 1, [0 2], [0 1], [1 1]);

%!test  # values compared with their sign; a column of at most maxD entries is copied as stored
%! P = csc_from_parts(4, 1, [0 2], [1 3], [-5 -3]);
%! check_stored(ThinColumns(P, 1), 4, 1, [0 1], 3, -3);
%! check_stored(ThinColumns(P, 2), 4, 1, [0 2], [1 3], [-5 -3]);
%! U = csc_from_parts(4, 1, [0 3], [3 1 0], [1 5 2]);
%! check_stored(ThinColumns(U, 3), 4, 1, [0 3], [3 1 0], [1 5 2]);

%!test  # NaN, infinities, stored zeros and -0.0
%! nan1 = typecast(uint32([291 4294443008]), 'double');  % negative NaN with a payload
%! check_stored(ThinColumns(csc_from_parts(3, 1, [0 3], 0:2, [nan1 1 2]), 1), 3, 1, [0 1], 0, nan1);
%! check_stored(ThinColumns(csc_from_parts(3, 1, [0 3], 0:2, [1 NaN 2]), 1), 3, 1, [0 1], 2, 2);
%! P = csc_from_parts(6, 1, [0 6], 0:5, [3 nan1 1 2 NaN 5]);
%! check_stored(ThinColumns(P, 3), 6, 1, [0 3], [0 1 5], [3 nan1 5]);
%! P = sparse([-Inf; 1; Inf]);
%! check_stored(ThinColumns(P, 1), 3, 1, [0 1], 2, Inf);
%! check_stored(ThinColumns(P, 2), 3, 1, [0 2], [1 2], [1 Inf]);
%! Z = csc_from_parts(3, 1, [0 3], 0:2, [0 -0 -1]);
%! check_stored(ThinColumns(Z, 2), 3, 1, [0 2], [0 1], [0 -0]);
%! check_stored(ThinColumns(csc_from_parts(2, 1, [0 2], 0:1, [-0 0]), 1), 2, 1, [0 1], 0, -0);

%!test  # a thinned result from an unsorted column indexes, adds and transposes correctly
%! P = csc_from_parts(3, 2, [0 3 4], [2 0 1 1], [1 2 0.5 7]);
%! Q = ThinColumns(P, 2);  % keeps 2 (row 1) and 1 (row 3) of column 1
%! F = [2 0; 0 7; 1 0];
%! assert(full(Q(1, 1)), 2);
%! assert(full(Q(3, 1)), 1);
%! assert(full(Q(2, 1)), 0);
%! assert(full(Q([3 1], 1)), [1; 2]);
%! assert(full(Q(:, 1)), F(:, 1));
%! assert(full(Q + sparse([1 0; 0 0; 1 0])), F + [1 0; 0 0; 1 0]);
%! assert(full(Q.'), F.');
%! assert(full(Q' * Q), F' * F);

%!test  # several columns, an empty one among them, and the conversions of maxD
%! P = csc_from_parts(3, 3, [0 3 3 6], [2 0 1 1 2 0], [1 3 2 6 4 5]);
%! two = {[0 2 2 4], [0 1 0 1], [3 2 5 6]};
%! whole = {[0 3 3 6], [2 0 1 1 2 0], [1 3 2 6 4 5]};
%! none = {[0 0 0 0], zeros(1, 0), zeros(1, 0)};
%! cases = {2, two; 2.7, two; int8(2), two; true, {[0 1 1 2], [0 1], [3 6]};
%!          0, none; 0.9, none; -0.5, none; -1, none; -Inf, none;
%!          Inf, whole; 2^64, whole; 1e300, whole; 'a', whole};
%! for c = 1:rows(cases)
%!   check_stored(ThinColumns(P, cases{c, 1}), 3, 3, cases{c, 2}{:});
%! end

%!test  # the room is the entries kept, even where maxD times N wraps around in 64 bits
%! P = sparse(repmat([1; 2], 1, 4));
%! Q = ThinColumns(P, 2^62);
%! assert(isequal(Q, P));
%! assert(nzmax(Q), 8);
%! assert(nzmax(ThinColumns(sparse(ones(3, 1000)), 1e15)), 3000);

%!test  # no columns, no rows
%! Q = ThinColumns(sparse(3, 0), 2);
%! assert(issparse(Q) && isequal(size(Q), [3 0]) && nnz(Q) == 0);
%! Q = ThinColumns(sparse(0, 3), 2);
%! assert(issparse(Q) && isequal(size(Q), [0 3]) && nnz(Q) == 0);

%!test  # P is only read
%! P = csc_from_parts(3, 1, [0 3], [2 0 1], [1 2 3]);
%! P0 = P;
%! Q = ThinColumns(P, 1);
%! assert(isequal(P, P0));
%! [i, j, v] = find(P);
%! assert(i.', [3 1 2]);

%!test  # argument count, output count
%! P = sparse([1; 2]);
%! f = 'ThinColumns: must have 2 inputs';
%! assert_host_error(1, @() ThinColumns(P), 'ThinColumns:line_80', f);
%! assert_host_error(1, @() ThinColumns(P, 1, 1), 'ThinColumns:line_80', f);
%! assert_host_error(2, @() ThinColumns(P, 1), 'ThinColumns:line_84', ...
%!                   'ThinColumns: must have exactly 1 output');

%!test  # the argument count is tested even when no output is requested
%! try
%!   ThinColumns(sparse(1), 1, 1);
%!   error('no error');
%! catch err
%!   assert(err.identifier, 'ThinColumns:line_80');
%! end

%!test  # argument tests, in order
%! P = sparse([1; 2]);
%! e = @(id, msg) {['ThinColumns:' id], ['ThinColumns: ' msg]};
%! bad = {
%!   {full(P), 1}, e('line_89', 'P must be real sparse double matrix')
%!   {complex(P), 1}, e('line_89', 'P must be real sparse double matrix')
%!   {P > 0, 1}, e('line_89', 'P must be real sparse double matrix')
%!   {{}, 1}, e('line_89', 'P must be real sparse double matrix')
%!   {P, []}, e('line_92', 'maxD must be a real scalar')
%!   {P, [1 2]}, e('line_92', 'maxD must be a real scalar')
%!   {P, complex(1, 0)}, e('line_92', 'maxD must be a real scalar')
%!   {P, {1}}, e('line_92', 'maxD must be a real scalar')
%!   {P, struct('a', 1)}, e('line_92', 'maxD must be a real scalar')
%!   {P, @sin}, e('line_92', 'maxD must be a real scalar')
%!   {P, NaN}, e('maxDNaN', 'maxD must not be NaN')
%!   {full(P), NaN}, e('line_89', 'P must be real sparse double matrix')
%!   {full(P), {1}}, e('line_89', 'P must be real sparse double matrix')
%! };
%! for i = 1:rows(bad)
%!   a = bad{i, 1};
%!   assert_host_error(1, @() ThinColumns(a{:}), bad{i, 2}{:});
%! end

%!test  # a call as a plain statement tests nothing and leaves no result
%! clear ans;
%! ThinColumns({}, NaN);
%! assert(! exist('ans', 'var'));
