function [U, W, V, potts] = read_method_problem(file)
  % READ_METHOD_PROBLEM A problem file of the method benchmark (bench/method/problem.h has
  %   the format): U N-by-L, W sparse N-by-N, V L-by-L, potts true when V is 1 - eye(L).
  fid = fopen(file, 'r');
  if fid < 0
    error('read_method_problem:file', 'cannot read %s', file);
  end
  closer = onCleanup(@() fclose(fid));
  magic = fread(fid, [1 8], 'char=>char');
  if ~strcmp(magic, 'MSLBPRB1')
    error('read_method_problem:file', '%s is not a problem file', file);
  end
  head = fread(fid, 6, 'double');
  N = head(3); L = head(4); np = head(5); potts = head(6) ~= 0;
  U = fread(fid, [N L], 'double');
  V = fread(fid, [L L], 'double');
  first = fread(fid, np, 'int32=>double') + 1;   % 0-based in the file
  second = fread(fid, np, 'int32=>double') + 1;
  w = fread(fid, np, 'double');
  W = sparse([first; second], [second; first], [w; w], N, N);
end
