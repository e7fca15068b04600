function names = real_problem(name, file, folder)
  % REAL_PROBLEM The method benchmark's problems built from photographs.
  %   NAMES = REAL_PROBLEM('list', MODE) returns the names of the set of MODE ('quick' or
  %   'full') as a cell array of strings. REAL_PROBLEM(NAME, FILE) writes the problem NAME
  %   to FILE in the format of mslabel_method_bench (bench/method/problem.h) and, where
  %   the problem has a truth, FILE.truth: the 8 bytes "MSLBTRU1", then as doubles the
  %   tolerance, N and N values in label numbers (NaN: no truth at that node). A node's
  %   label is bad when it is more than the tolerance from its truth.
  %   REAL_PROBLEM(NAME, FILE, FOLDER) reads the photographs from FOLDER (default
  %   Debian's python3-skimage data folder).
  %
  %   Every cost is a whole number (the expansion comparator needs them so). Names:
  %   - motorcycle-LK-tlin-c: the Middlebury 2014 "Motorcycle" pair with its ground-truth
  %     disparities, as python3-skimage ships it (741 by 500, disparities 7 to 60), taken
  %     at full size (K = 64), half (32) or a quarter (16), block means of 2 by 2 or 4 by
  %     4 pixels; label a is disparity a - 1. U: the mean over the colour channels of
  %     |left(r, c) - right(r, c - d)|, rounded, at most 30 (30 where c - d is outside).
  %     V(a, b) = min(|a - b|, 2); 4-connected weights 10 where the left picture's
  %     largest channel difference is below 8 and 5 elsewhere. Bad: off by more than 1.
  %   - camera-LK-potts-strong: the grey "camera" photograph (512 by 512; 256 by 256 in
  %     the quick set) in K grey levels, segmentation: level a's grey value is
  %     256 (a - 1/2) / K and U(i, a) = round(8 ((I_i - that value) K / 256)^2), so one
  %     level off costs 8 as in the generated problems; Potts, 4-connected weights 16.
  %     No truth.
  %   - camera256-L256-quad and camera256-L256-tquad: denoising "camera" at 2 by 2 block
  %     means, rounded (256 by 256; camera128: 4 by 4, in the quick set), with noise of sigma
  %     20 (randn under the state 29), rounded and clamped to 0..255; label a is grey
  %     level a - 1, U(i, a) = (I_i - a + 1)^2; 4-connected weights 1 with V(a, b) =
  %     (a - b)^2 (quad), 4 with V(a, b) = min((a - b)^2, 400) (tquad). Truth: the
  %     clean picture, bad when off by more than 20 grey levels.
  if nargin < 3
    folder = '/usr/lib/python3/dist-packages/skimage/data';
  end
  if strcmp(name, 'list')
    if strcmp(file, 'quick')
      names = {'motorcycle-L16-tlin-c', 'motorcycle-L32-tlin-c', 'camera256-L4-potts-strong', ...
               'camera256-L16-potts-strong', 'camera128-L256-quad', 'camera128-L256-tquad'};
    else
      names = {'motorcycle-L16-tlin-c', 'motorcycle-L32-tlin-c', 'motorcycle-L64-tlin-c', ...
               'camera-L4-potts-strong', 'camera-L16-potts-strong', 'camera256-L256-quad', ...
               'camera256-L256-tquad'};
    end
    return;
  end
  names = {};
  if ~exist(fullfile(folder, 'camera.png'), 'file')
    error('real_problem:photographs', 'no photographs in %s (apt-get install python3-skimage)', folder);
  end
  truth = [];
  tolerance = 0;
  tokens = regexp(name, '^(motorcycle|camera|camera256|camera128)-L(\d+)-(tlin-c|potts-strong|quad|tquad)$', ...
                  'tokens', 'once');
  if isempty(tokens)
    error('real_problem:name', 'no problem named %s', name);
  end
  [picture, L, kind] = deal(tokens{1}, str2double(tokens{2}), tokens{3});
  switch kind
    case 'tlin-c'
      scale = 64 / L;
      left = block_mean(double(imread(fullfile(folder, 'motorcycle_left.png'))), scale);
      right = block_mean(double(imread(fullfile(folder, 'motorcycle_right.png'))), scale);
      [rows, cols, ~] = size(left);
      U = 30 * ones(rows, cols, L);
      for d = 0:min(L - 1, cols - 1)
        diff = mean(abs(left(:, d + 1:end, :) - right(:, 1:end - d, :)), 3);
        U(:, d + 1:end, d + 1) = min(round(diff), 30);
      end
      U = reshape(U, rows * cols, L);
      [a, b] = ndgrid(1:L);
      V = min(abs(a - b), 2);
      [pi, pj, w] = grid_pairs(rows, cols, @(i, j) 5 + 5 * (max(abs(reshape(left, [], 3)(i, :) - ...
                                                                     reshape(left, [], 3)(j, :)), [], 2) < 8));
      truth = disparity_truth(folder, scale) + 1;
      tolerance = 1;
    case 'potts-strong'
      I = picture_of(folder, picture);
      [rows, cols] = size(I);
      centre = 256 * ((1:L) - 0.5) / L;
      U = round(8 * ((I(:) - centre) * L / 256) .^ 2);
      V = 1 - eye(L);
      [pi, pj, w] = grid_pairs(rows, cols, @(i, j) 16 * ones(numel(i), 1));
    case {'quad', 'tquad'}
      clean = picture_of(folder, picture);
      [rows, cols] = size(clean);
      state = randn('state');
      randn('state', 29);
      noisy = min(max(round(clean + 20 * randn(rows, cols)), 0), 255);
      randn('state', state);
      U = (noisy(:) - (0:L - 1)) .^ 2;
      [a, b] = ndgrid(1:L);
      V = (a - b) .^ 2;
      weight = 1;
      if strcmp(kind, 'tquad')
        V = min(V, 400);
        weight = 4;
      end
      [pi, pj, w] = grid_pairs(rows, cols, @(i, j) weight * ones(numel(i), 1));
      truth = clean(:) + 1;
      tolerance = 20;
  end
  potts = strcmp(kind, 'potts-strong');
  write_problem(file, rows, cols, U, V, pi, pj, w, potts);
  if ~isempty(truth)
    fid = fopen([file '.truth'], 'w');
    fwrite(fid, 'MSLBTRU1', 'char');
    fwrite(fid, [tolerance; numel(truth); truth(:)], 'double');
    fclose(fid);
  end
end

% The grey "camera" photograph: whole, or block means down to 256 or 128 pixels a side,
% rounded to whole grey levels.
function I = picture_of(folder, picture)
  I = double(imread(fullfile(folder, 'camera.png')));
  switch picture
    case 'camera256'
      I = round(block_mean(I, 2));
    case 'camera128'
      I = round(block_mean(I, 4));
  end
end

% The means of s-by-s blocks of each channel (rows and columns past a whole block dropped).
function B = block_mean(A, s)
  [rows, cols, channels] = size(A);
  rows = floor(rows / s);
  cols = floor(cols / s);
  A = A(1:rows * s, 1:cols * s, :);
  B = reshape(mean(mean(reshape(A, s, rows, s, cols, channels), 1), 3), rows, cols, channels);
end

% The ground-truth disparities (NaN where unknown) at 1/scale of the size, in pixels of
% that size: the block means, NaN for a block with an unknown pixel. The .npz file is a
% zip of one .npy array: float32, rows by columns in C order.
function D = disparity_truth(folder, scale)
  temp = tempname();
  mkdir(temp);
  unzip(fullfile(folder, 'motorcycle_disp.npz'), temp);
  fid = fopen(fullfile(temp, 'arr_0.npy'), 'r');
  fread(fid, 8, 'uint8');
  header = char(fread(fid, fread(fid, 1, 'uint16'), 'char')');
  shape = str2double(regexp(regexp(header, '''shape'': \(([^)]*)\)', 'tokens', 'once'){1}, '\d+', 'match'));
  if isempty(strfind(header, '''<f4''')) || isempty(strfind(header, '''fortran_order'': False'))
    error('real_problem:truth', 'unexpected disparity array: %s', header);
  end
  D = fread(fid, [shape(2) shape(1)], 'single=>double')';
  fclose(fid);
  confirm_recursive_rmdir(false, 'local');
  rmdir(temp, 's');
  D = block_mean(D, scale) / scale;
end

% The 4-connected pairs of a rows-by-cols grid (nodes column by column), i < j, with the
% weights weight(i, j) (a column), those of weight 0 left out.
function [pi, pj, w] = grid_pairs(rows, cols, weight)
  index = reshape(1:rows * cols, rows, cols);
  down = index(1:end - 1, :);
  right = index(:, 1:end - 1);
  pi = [down(:); right(:)];
  pj = [down(:) + 1; right(:) + rows];
  w = weight(pi, pj);
  keep = w > 0;
  pi = pi(keep);
  pj = pj(keep);
  w = w(keep);
end

function write_problem(file, rows, cols, U, V, pi, pj, w, potts)
  fid = fopen(file, 'w');
  if fid < 0
    error('real_problem:file', 'cannot write %s', file);
  end
  fwrite(fid, 'MSLBPRB1', 'char');
  fwrite(fid, [rows; cols; rows * cols; size(U, 2); numel(w); potts], 'double');
  fwrite(fid, U, 'double');
  fwrite(fid, V, 'double');
  fwrite(fid, pi - 1, 'int32');
  fwrite(fid, pj - 1, 'int32');
  fwrite(fid, w, 'double');
  fclose(fid);
end
