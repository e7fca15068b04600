function option_sweep_table(files, reference, wide)
  % OPTION_SWEEP_TABLE The tables of option_sweep's lines, one per problem.
  %   OPTION_SWEEP_TABLE(FILES) reads the SWEEP lines of the files in the cell array FILES
  %   and prints, for each problem and variant: the mean energy over its seeds against the
  %   mean of the variant REFERENCE (default 'defaults'), as a percentage, the range of
  %   the seeds' energies against the same mean, the mean time against the reference's,
  %   the mean bad labels and the mean of the finest level's nodes over the coarsest
  %   level's in cycles 2 and later. OPTION_SWEEP_TABLE(FILES, REFERENCE, true) prints
  %   one table instead, a variant a row and a problem a column: the mean energy against
  %   the reference's and, in brackets, the mean time against its.
  if nargin < 2
    reference = 'defaults';
  end
  if nargin < 3
    wide = false;
  end
  if ischar(files)
    files = {files};
  end
  rows = {};
  for f = 1:numel(files)
    text = fileread(files{f});
    lines = strsplit(strtrim(text), "\n");
    for k = 1:numel(lines)
      parts = strsplit(lines{k}, "\t", "CollapseDelimiters", false);
      if numel(parts) >= 9 && strcmp(parts{1}, 'SWEEP')
        rows(end + 1, :) = parts(2:9); %#ok<AGROW>
      end
    end
  end
  problems = unique(rows(:, 1), 'stable');
  if wide
    variants = unique(rows(:, 2), 'stable');
    printf('| variant | %s |\n|---|%s\n', strjoin(problems', ' | '), repmat('---|', 1, numel(problems)));
    for v = 1:numel(variants)
      cells = cell(1, numel(problems));
      for p = 1:numel(problems)
        mine = rows(strcmp(rows(:, 1), problems{p}), :);
        base = mine(strcmp(mine(:, 2), reference), :);
        these = mine(strcmp(mine(:, 2), variants{v}), :);
        cells{p} = '';
        if ~isempty(these) && ~isempty(base)
          e0 = mean(str2double(base(:, 4)));
          t0 = mean(str2double(base(:, 5)));
          cells{p} = sprintf('%+.2f%% (%.2f)', 100 * (mean(str2double(these(:, 4))) / e0 - 1), ...
                             mean(str2double(these(:, 5))) / t0);
        end
      end
      printf('| %s | %s |\n', variants{v}, strjoin(cells, ' | '));
    end
    return;
  end
  for p = 1:numel(problems)
    mine = rows(strcmp(rows(:, 1), problems{p}), :);
    variants = unique(mine(:, 2), 'stable');
    base = mine(strcmp(mine(:, 2), reference), :);
    e0 = mean(str2double(base(:, 4)));
    t0 = mean(str2double(base(:, 5)));
    printf('\n%s (%s: energy %.0f, %.3f s)\n\n', problems{p}, reference, e0, t0);
    printf('| variant | seeds | energy | range | time | bad (%%) | coarsening after cycle 1 |\n');
    printf('|---|---|---|---|---|---|---|\n');
    for v = 1:numel(variants)
      these = mine(strcmp(mine(:, 2), variants{v}), :);
      e = str2double(these(:, 4));
      t = str2double(these(:, 5));
      bad = str2double(these(:, 7));
      ratio = [];
      for r = 1:rows_of(these)
        x = str2double(strsplit(strtrim(these{r, 8}), ' '));
        ratio(end + 1) = mean(x(2:end)); %#ok<AGROW>
      end
      bad_text = '';
      if ~all(isnan(bad))
        bad_text = sprintf('%.2f', mean(bad));
      end
      printf('| %s | %d | %+.2f%% | %+.2f to %+.2f%% | %.2f | %s | %.0f |\n', variants{v}, numel(e), ...
             100 * (mean(e) / e0 - 1), 100 * (min(e) / e0 - 1), 100 * (max(e) / e0 - 1), ...
             mean(t) / t0, bad_text, mean(ratio));
    end
  end
end

function n = rows_of(x)
  n = size(x, 1);
end
