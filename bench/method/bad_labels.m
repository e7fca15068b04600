function bad = bad_labels(file, l)
  % BAD_LABELS The percentage of the nodes with a truth whose label L(i) is more than the
  %   truth file's tolerance from it (real_problem.m writes the file); [] when FILE does
  %   not exist.
  bad = [];
  fid = fopen(file, 'r');
  if fid < 0
    return;
  end
  closer = onCleanup(@() fclose(fid));
  if ~strcmp(fread(fid, [1 8], 'char=>char'), 'MSLBTRU1')
    error('bad_labels:file', '%s is not a truth file', file);
  end
  head = fread(fid, 2, 'double');
  truth = fread(fid, head(2), 'double');
  known = ~isnan(truth);
  bad = 100 * sum(abs(l(known) - truth(known)) > head(1)) / sum(known);
end
