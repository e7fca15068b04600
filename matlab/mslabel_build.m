function mslabel_build(outdir)
%MSLABEL_BUILD Compile the mslabel routines with MATLAB's mex or Octave's mkoctfile.
%   MSLABEL_BUILD compiles the routines listed in the source tree's ROUTINES file
%   (uniform_label_sweep, matrix_label_sweep, ThinColumns, SelectAnchors, ...) from the
%   sources of this mslabel source tree into the folder of this script, beside their help
%   files. Run it from MATLAB or from GNU Octave; then add that
%   folder to the path (ADDPATH) and call the routines. In Octave the routines call the
%   new modules at once, in the same session, also when the folder was on the path before.
%
%   MSLABEL_BUILD(OUTDIR) puts the compiled routines into OUTDIR instead (made if missing)
%   and copies there the help files and every other function of this folder and of the
%   source tree's driver folder, so that OUTDIR alone holds everything to call.
%
%   MATLAB compiles with mex -R2017b (the separate-complex interface; -largeArrayDims in
%   R2017b itself) and the compiler that "mex -setup C++" chose; Octave compiles with
%   mkoctfile --mex. Both build with the flags of the source tree's FLAGS file, as CMake
%   and the Octave package do: C++17, optimised, with no fused multiply-add (GCC, Clang:
%   -ffp-contract=off; MSVC: /fp:precise and a pragma in the sources; clang-cl:
%   /clang:-ffp-contract=off) and, with GCC or Clang, without the sized operator delete,
%   which the C++ run-time bundled with older MATLAB releases lacks.
%
%   Errors: mslabel_build:noCompiler when no C++ compiler is set up or found,
%   mslabel_build:noSources when the sources are not beside this folder, and
%   mslabel_build:compileFailed when a routine does not compile.

  here = fileparts(mfilename('fullpath'));
  root = fileparts(here);
  if nargin < 1 || isempty(outdir)
    outdir = here;
  end
  if ~exist(fullfile(root, 'src'), 'dir') || ~exist(fullfile(root, 'host'), 'dir') || ...
      ~exist(fullfile(root, 'kernels'), 'dir') || ~exist(fullfile(root, 'core'), 'dir') || ...
      ~exist(fullfile(root, 'ROUTINES'), 'file') || ~exist(fullfile(root, 'FLAGS'), 'file')
    error('mslabel_build:noSources', ...
          'mslabel_build: no sources in %s (src, host, kernels and core folders, ROUTINES, FLAGS); run it from an mslabel source tree', ...
          root);
  end
  routines = listed_routines(root);
  version = strtrim(fileread(fullfile(root, 'VERSION')));
  is_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;

  if ~exist(outdir, 'dir')
    [ok, msg] = mkdir(outdir);
    if ~ok
      error('mslabel_build:outdir', 'mslabel_build: cannot make %s: %s', outdir, msg);
    end
  end
  includes = {['-I' fullfile(root, 'host')], ['-I' root]};

  if is_octave
    compile = octave_compiler(root, includes, @(name) flag_set(root, name));
    host = sprintf('Octave %s, %s', OCTAVE_VERSION, mkoctfile('-p', 'CXX'));
  else
    [compile, host] = matlab_compiler(includes, @(name) flag_set(root, name));
  end
  fprintf('mslabel %s: building with %s into %s\n', version, host, outdir);

  if is_octave
    % A module loaded from an earlier build is unloaded before its file is written over,
    % and no routine keeps what its name resolved to before (its help file, say).
    clear(routines{:});
  end
  for i = 1:numel(routines)
    source = fullfile(root, 'src', [routines{i} '.cpp']);
    target = fullfile(outdir, [routines{i} '.' mexext()]);
    fprintf('  %s\n', routines{i});
    compile(source, target);
  end

  if ~strcmp(canonical(outdir), canonical(here))
    copy_functions(here, outdir);
    copy_functions(fullfile(root, 'driver'), outdir);
  end
  if is_octave
    % Octave sees new files in a folder of its path only when it scans the path again: the
    % new modules are then what the routines' names call, in this session already.
    rehash();
  end
end

function compile = octave_compiler(root, includes, flags_of)
  % mkoctfile passes only -I, -D, -W and -l flags on; the others go in through CXXFLAGS,
  % which it reads from the environment.
  if isempty(which('mkoctfile')) || ...
      ~exist(fullfile(mkoctfile('-p', 'OCTINCLUDEDIR'), 'mex.h'), 'file')
    error('mslabel_build:noCompiler', ...
          'mslabel_build: Octave''s mkoctfile or its mex.h is missing; install Octave''s development files (Debian: liboctave-dev)');
  end
  cxx = strtrim(mkoctfile('-p', 'CXX'));
  words = strsplit(cxx, ' ');
  program = words{1};
  if ispc() && isempty(regexp(program, '\.exe$', 'once'))
    program = [program '.exe'];
  end
  if isempty(cxx) || (isempty(file_in_path(getenv('PATH'), program)) && ~exist(program, 'file'))
    error('mslabel_build:noCompiler', ...
          'mslabel_build: no C++ compiler found: mkoctfile''s compiler "%s" is not on the PATH; install one (Debian: g++) or set CXX', ...
          cxx);
  end
  flags = strjoin({flags_of('gnu.language'), flags_of('gnu.exact'), flags_of('gnu.runtime'), ...
                   flags_of('gnu.optimise')}, ' ');
  link = {};
  if isunix() && ~ismac()
    % mexFunction is the one symbol a module exports.
    link = {['-Wl,--version-script=' fullfile(root, 'host', 'mexfunction.map')]};
  end
  compile = @(source, target) octave_compile(source, target, flags, [includes, link]);
end

function octave_compile(source, target, flags, options)
  saved = getenv('CXXFLAGS');
  base = mkoctfile('-p', 'CXXFLAGS');
  setenv('CXXFLAGS', [strtrim(base) ' ' flags]);
  try
    [output, status] = mkoctfile('--mex', '-DMSLABEL_REAL_HOST', options{:}, '-o', target, source);
  catch err
    setenv('CXXFLAGS', saved);
    error('mslabel_build:compileFailed', 'mslabel_build: %s did not compile: %s', source, err.message);
  end
  setenv('CXXFLAGS', saved);
  if status ~= 0
    error('mslabel_build:compileFailed', 'mslabel_build: %s did not compile:\n%s', source, output);
  end
end

function [compile, host] = matlab_compiler(includes, flags_of)
  config = mex.getCompilerConfigurations('C++', 'Selected');
  if isempty(config)
    error('mslabel_build:noCompiler', ...
          'mslabel_build: MATLAB has no C++ compiler set up for mex; install a supported one and run "mex -setup C++"');
  end
  host = sprintf('MATLAB %s, %s', version(), config(1).Name);
  maker = lower([config(1).Manufacturer ' ' config(1).ShortName ' ' config(1).Name]);
  if ~isempty(strfind(maker, 'clang-cl'))
    flags = {['COMPFLAGS=$COMPFLAGS ' strjoin({flags_of('msvc.language'), flags_of('msvc.exact'), ...
                                               flags_of('clang_cl.exact'), flags_of('msvc.exceptions')}, ' ')], ...
             ['OPTIMFLAGS=' flags_of('msvc.optimise')]};
  elseif ~isempty(strfind(maker, 'microsoft'))
    % The sources turn contraction off with #pragma fp_contract(off).
    flags = {['COMPFLAGS=$COMPFLAGS ' strjoin({flags_of('msvc.language'), flags_of('msvc.exact'), ...
                                               flags_of('msvc.exceptions')}, ' ')], ...
             ['OPTIMFLAGS=' flags_of('msvc.optimise')]};
  else
    flags = {['CXXFLAGS=$CXXFLAGS ' strjoin({flags_of('gnu.language'), flags_of('gnu.exact'), ...
                                             flags_of('gnu.runtime')}, ' ')], ...
             ['CXXOPTIMFLAGS=' flags_of('gnu.optimise')]};
  end
  % -R2017b (separate complex storage, 64-bit sizes) is the option's name from R2018a on;
  % R2017b itself calls the same interface -largeArrayDims.
  if verLessThan('matlab', '9.4')
    api = '-largeArrayDims';
  else
    api = '-R2017b';
  end
  compile = @(source, target) matlab_compile(source, target, api, flags, includes);
end

function matlab_compile(source, target, api, flags, includes)
  [outdir, name] = fileparts(target);
  try
    mex(api, '-silent', '-DMSLABEL_REAL_HOST', flags{:}, includes{:}, ...
        '-outdir', outdir, '-output', name, source);
  catch err
    error('mslabel_build:compileFailed', 'mslabel_build: %s did not compile: %s', source, err.message);
  end
end

function lines = meaningful_lines(file)
  % The lines of FILE that are neither empty nor comments (#), without surrounding blanks.
  lines = strtrim(strsplit(fileread(file), {"\r\n", "\n"}));
  lines = lines(~cellfun(@isempty, lines) & ~strncmp(lines, '#', 1));
end

function routines = listed_routines(root)
  % The routines of the project's one list, ROUTINES.
  routines = meaningful_lines(fullfile(root, 'ROUTINES'));
end

function flags = flag_set(root, name)
  % The flags of the set NAME in the project's one flag set, FLAGS (lines "NAME: flags").
  lines = meaningful_lines(fullfile(root, 'FLAGS'));
  prefix = [name ':'];
  match = lines(strncmp(lines, prefix, numel(prefix)));
  if isempty(match)
    error('mslabel_build:noSources', 'mslabel_build: %s has no flag set %s', fullfile(root, 'FLAGS'), name);
  end
  flags = strtrim(match{1}(numel(prefix) + 1:end));
end

function copy_functions(from, to)
  % Every function file of FROM except this script, which needs the source tree, and FROM's
  % private functions.
  files = dir(fullfile(from, '*.m'));
  for i = 1:numel(files)
    if ~strcmp(files(i).name, 'mslabel_build.m')
      copyfile(fullfile(from, files(i).name), to);
    end
  end
  if exist(fullfile(from, 'private'), 'dir')
    if ~exist(fullfile(to, 'private'), 'dir')
      mkdir(fullfile(to, 'private'));
    end
    copyfile(fullfile(from, 'private', '*.m'), fullfile(to, 'private'));
  end
end

function path = canonical(folder)
  % FOLDER (which exists) as an absolute path without a trailing separator, for comparing
  % two folders. Octave's name is taken without a change of the current folder: Octave
  % keeps a relative entry of its load path (addpath('matlab')) relative, and a cd would
  % drop it from the path with a warning. MATLAB's path entries are absolute.
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    path = canonicalize_file_name(tilde_expand(folder));
  else
    here = pwd();
    cd(folder);
    path = pwd();
    cd(here);
  end
end
