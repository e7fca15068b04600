function g = golden_read(file)
  % G = GOLDEN_READ(FILE) reads a file written by GOLDEN_WRITE into a struct, one field per
  % entry, each value as it was written.
  text = strsplit(fileread(file), "\n");
  g = struct();
  k = 1;
  while k < numel(text) && ~isempty(text{k})
    head = strsplit(text{k});
    body = text{k + 1};
    k = k + 2;
    switch head{2}
      case 'text'
        g.(head{1}) = body;
      case 'matrix'
        sz = str2double(head(3:4));
        g.(head{1}) = reshape(sscanf(body, '%f'), sz(2), sz(1)).';
      case 'sparse'
        sz = str2double(head(3:5));
        t = reshape(sscanf(body, '%f'), 3, sz(3));
        g.(head{1}) = sparse(t(1, :), t(2, :), t(3, :), sz(1), sz(2));
    end
  end
end
