function helpers_memory(which)
  % HELPERS_MEMORY The peak memory of grid_couplings and image_unary_costs on 2000-by-2000
  % images. With no argument, runs each case in a fresh Octave of its own (the peak is the
  % process's VmHWM) and prints a table; HELPERS_MEMORY(CASE) measures one case in this
  % process and prints one line. Needs the routines and driver/ on the path (the child
  % processes get this process's path).
  %
  % The figure reported: peak = VmHWM during the call, less the VmRSS before the inputs
  % were made, against the bytes of the result and the inputs; the target is peak <= 1.5
  % times that sum.
  cases = {'grid_couplings 4', 'grid_couplings 8', 'grid_couplings 4, uint8 image', ...
           'grid_couplings 8, colour image', 'image_unary_costs grey, L = 8', ...
           'image_unary_costs uint8, L = 8', 'image_unary_costs colour, L = 8'};
  if nargin == 0
    octave = fullfile(OCTAVE_HOME(), 'bin', 'octave');
    fprintf('%-34s %10s %10s %10s %7s\n', 'case', 'result MB', 'inputs MB', 'peak MB', 'ratio');
    for k = 1:numel(cases)
      command = sprintf(['"%s" --no-gui --norc --quiet --no-history --eval ' ...
                         '"path(''%s''); helpers_memory(''%s'')"'], octave, path(), cases{k});
      [status, out] = system(command);
      if status ~= 0
        error('helpers_memory:child', 'the case "%s" failed:\n%s', cases{k}, out);
      end
      fprintf('%s', regexprep(out, 'error: ignoring const execution_exception[^\n]*\n?', ''));
    end
    return;
  end
  base = status_kb('VmRSS');
  n = 2000;
  rand('state', 1);
  switch which
    case 'grid_couplings 4'
      inputs = {[n n], 4, 1};
      f = @grid_couplings;
    case 'grid_couplings 8'
      inputs = {[n n], 8, 1};
      f = @grid_couplings;
    case 'grid_couplings 4, uint8 image'
      img = uint8(255 * rand(n));
      inputs = {[n n], 4, 1, img, 0.1};
      f = @grid_couplings;
    case 'grid_couplings 8, colour image'
      img = rand(n, n, 3);
      inputs = {[n n], 8, 1, img, 0.1};
      f = @grid_couplings;
    case 'image_unary_costs grey, L = 8'
      inputs = {rand(n), (0:7)' / 7, 0.1};
      f = @image_unary_costs;
    case 'image_unary_costs uint8, L = 8'
      inputs = {uint8(255 * rand(n)), (0:7)' / 7, 0.1};
      f = @image_unary_costs;
    case 'image_unary_costs colour, L = 8'
      inputs = {rand(n, n, 3), rand(8, 3), 0.1};
      f = @image_unary_costs;
    otherwise
      error('helpers_memory:case', 'no case "%s"; the cases: %s', which, strjoin(cases, ', '));
  end
  clear img;
  input_bytes = 0;
  for k = 1:numel(inputs)
    input_bytes = input_bytes + value_bytes(inputs{k});
  end
  reset_peak();
  result = f(inputs{:});
  peak = (status_kb('VmHWM') - base) * 1024;
  result_bytes = value_bytes(result);
  fprintf('%-34s %10.1f %10.1f %10.1f %7.2f\n', which, result_bytes / 2^20, ...
          input_bytes / 2^20, peak / 2^20, peak / (result_bytes + input_bytes));
end

function kb = status_kb(field)
  text = fileread('/proc/self/status');
  kb = str2double(regexp(text, [field ':\s*(\d+)'], 'tokens', 'once'){1});
end

% Resets VmHWM to the present VmRSS (Linux 4.0 and later), so that the peak is the call's.
function reset_peak()
  fid = fopen('/proc/self/clear_refs', 'w');
  if fid < 0
    error('helpers_memory:clear_refs', 'cannot open /proc/self/clear_refs to reset VmHWM');
  end
  fprintf(fid, '5');
  fclose(fid);
end

% The bytes a value holds: a sparse matrix its values, row indices and column starts (as
% Octave stores them, 8 bytes each), a full one its elements.
function b = value_bytes(x)
  if issparse(x)
    b = nzmax(x) * 16 + (columns(x) + 1) * 8;
  else
    s = whos('x');
    b = s.bytes;
  end
end
