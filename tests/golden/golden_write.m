function golden_write(file, entries)
  % GOLDEN_WRITE(FILE, ENTRIES) writes a golden file: ENTRIES is a cell array of
  % {NAME, VALUE} pairs, each written as a header line "NAME KIND SIZES" and one line of
  % values. KIND text: a char row; matrix ROWS COLS: a full array, row by row; sparse
  % ROWS COLS NNZ: triples ROW COL VALUE counted from 1, column by column. Numbers are
  % written with 17 significant digits, which read back to the same double (Inf, -Inf and
  % NaN as such). tests/python/golden.py reads the same files.
  f = fopen(file, 'w');
  assert(f >= 0, 'cannot write %s', file);
  cleanup = onCleanup(@() fclose(f));
  for k = 1:size(entries, 1)
    [name, value] = entries{k, :};
    if ischar(value)
      fprintf(f, '%s text\n%s\n', name, value);
    elseif issparse(value)
      [i, j, v] = find(value);
      fprintf(f, '%s sparse %d %d %d\n', name, rows(value), columns(value), numel(v));
      fprintf(f, '%s\n', strtrim(sprintf('%d %d %.17g ', [i(:), j(:), v(:)].')));
    else
      value = double(value);
      fprintf(f, '%s matrix %d %d\n', name, rows(value), columns(value));
      fprintf(f, '%s\n', strtrim(sprintf('%.17g ', value.')));
    end
  end
end
