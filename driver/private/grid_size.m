function [rows, cols] = grid_size(sz, caller)
  % GRID_SIZE The rows and columns of SZ, [ROWS COLS] or the size of an image (SIZE(IMG),
  % whose third element, the channels, is not read here). Refuses anything else with the
  % error CALLER:size.
  if ~isnumeric(sz) || ~isreal(sz) || issparse(sz) || ~isvector(sz) || numel(sz) < 2 || ...
      numel(sz) > 3 || ~all(isfinite(double(sz))) || any(double(sz) < 0) || ...
      any(double(sz) ~= round(double(sz)))
    error([caller ':size'], ...
          'SZ must be [ROWS COLS] or size(IMG), whole numbers of at least 0; got %s', ...
          describe_value(sz));
  end
  rows = double(sz(1));
  cols = double(sz(2));
end
