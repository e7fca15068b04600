%THINCOLUMNS Keep at most maxD stored entries, those of greatest value, in every column.
%   Q = THINCOLUMNS(P, MAXD) returns a sparse matrix of the size of P that keeps, in each
%   column, at most MAXD of that column's stored entries: those of greatest value, compared
%   with their sign (-5 is less than 1). Kept entries keep their row and their value, bit
%   for bit; nothing is rescaled or summed. Only stored entries compete: an explicitly
%   stored zero is an entry like any other, and implicit zeros are never kept.
%
%   It thins COLUMNS. An interpolation P with one ROW per fine node (N-by-Nc) is
%   thinned per fine node as its transpose: P = ThinColumns(P.', maxD).' (or build it
%   transposed, Nc-by-N, in the first place). A call without an output computes nothing:
%   write Q = ThinColumns(P, maxD).
%
%   P     M-by-N real sparse double matrix. Any value is allowed, NaN and Inf included.
%   MAXD  real scalar (double, another numeric class, logical or char), truncated toward
%         zero: 2.7 acts as 2, and every value below 1 keeps nothing. Inf, and 2^64 and
%         above, keep every entry. NaN is refused.
%   Q     M-by-N real sparse double matrix holding min(n, floor(MAXD)) entries of each
%         column of n stored entries. A column of at most MAXD entries is copied as P stores
%         it; the entries kept from a longer column are stored in ascending row order. The
%         room of Q (NZMAX) is exactly the number of entries it holds.
%
%   Among entries tied at the cut, which survive is decided by a heap selection over the
%   column in its stored order: the first MAXD entries form the heap and a later entry
%   enters only when strictly greater than the least kept so far. So an entry tied with
%   that least one, or a NaN, never enters, and a NaN that is already kept stays.
%
%   Errors (identifier: message):
%     ThinColumns:line_80  must have 2 inputs
%     ThinColumns:line_84  must have exactly 1 output
%     ThinColumns:line_89  P must be real sparse double matrix
%     ThinColumns:line_92  maxD must be a real scalar   (also a cell, struct or function handle)
%     ThinColumns:maxDNaN  maxD must not be NaN
%   A call that requests no output tests only the number of inputs (the first error
%   above), then returns with nothing computed and no other argument tested.
%
%   Example: keep each fine node's two strongest coarse nodes, then normalise.
%     Pt = ThinColumns(Pt, 2);                       % Pt: Nc-by-N, one column per fine node
%     Pt = Pt * spdiags(1 ./ full(sum(Pt, 1)).', 0, size(Pt, 2), size(Pt, 2));
%   A small case: P = sparse([0.5 0; 0.9 3; 0.2 -1; 0.7 -2]) and ThinColumns(P, 2)
%   keep 0.9 and 0.7 in column 1, and 3 and -1 in column 2.
%
%   See also SELECTANCHORS, MULTISCALE_LABELING.
