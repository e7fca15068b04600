% Tests of the build script mslabel_build in Octave. Run with test('test_mslabel_build').

%!function root = source_root()
%!  root = fileparts(fileparts(fileparts(which('assert_routines_callable'))));
%!endfunction

%!test  # builds every routine into a new folder beside its help file, callable at once
%! root = source_root();
%! outdir = tempname();
%! saved = path();
%! unwind_protect
%!   addpath(fullfile(root, 'matlab'));
%!   evalc('mslabel_build(outdir)');
%!   addpath(outdir);
%!   assert_routines_callable(outdir);
%!   % Every function of the help and driver folders comes along, but not the build script.
%!   functions = [dir(fullfile(root, 'matlab', '*.m')); dir(fullfile(root, 'driver', '*.m'))];
%!   for i = 1:numel(functions)
%!     if ! strcmp(functions(i).name, 'mslabel_build.m')
%!       copied = fullfile(outdir, functions(i).name);
%!       assert(exist(copied, 'file') == 2 && strcmp(fileread(copied), ...
%!              fileread(fullfile(functions(i).folder, functions(i).name))), functions(i).name);
%!     end
%!   end
%!   assert(! exist(fullfile(outdir, 'mslabel_build.m'), 'file'));
%!   % The modules need no symbol version newer than MATLAB's bundled run-times provide.
%!   modules = dir(fullfile(outdir, ['*.' mexext()]));
%!   lines = strtrim(strsplit(fileread(fullfile(root, 'ROUTINES')), "\n"));
%!   assert(numel(modules), sum(! cellfun(@isempty, regexp(lines, '^[A-Za-z]', 'once'))));
%!   files = strjoin(cellfun(@(m) ['"' fullfile(outdir, m) '"'], {modules.name}, 'UniformOutput', false), ' ');
%!   [status, output] = system([fullfile(root, 'tests', 'standin', 'check_module_elf.sh') ' --octave ' files]);
%!   assert(status, 0, output);
%! unwind_protect_cleanup
%!   path(saved);
%!   confirm_recursive_rmdir(false, 'local');
%!   if exist(outdir, 'dir'), rmdir(outdir, 's'); end
%! end_unwind_protect

%!test  # into a folder already on the path, whose help files a call has met: callable at once
%! root = source_root();
%! outdir = tempname();
%! saved = path();
%! unwind_protect
%!   mkdir(outdir);
%!   copyfile(fullfile(root, 'matlab', '*.m'), outdir);
%!   delete(fullfile(outdir, 'mslabel_build.m'));
%!   addpath(fullfile(root, 'matlab'));
%!   addpath(outdir);
%!   try
%!     ThinColumns(sparse(1), 1);
%!     error('test:none', 'a help file ran as the routine');
%!   catch err
%!     assert(! isempty(strfind(err.message, 'script')), err.message);
%!   end
%!   evalc('mslabel_build(outdir)');
%!   assert_routines_callable(outdir);
%! unwind_protect_cleanup
%!   path(saved);
%!   confirm_recursive_rmdir(false, 'local');
%!   if exist(outdir, 'dir'), rmdir(outdir, 's'); end
%! end_unwind_protect

%!test  # with its folder on the path by a relative name: no warning, and the path keeps it
%! root = source_root();
%! outdir = tempname();
%! saved = path();
%! start = pwd();
%! unwind_protect
%!   cd(root);
%!   addpath('matlab');
%!   lastwarn('');
%!   output = evalc('mslabel_build(outdir)');
%!   assert(isempty(regexp(output, '(^|\n)warning:', 'once')) && isempty(lastwarn()), output);
%!   assert(any(strcmp(strsplit(path(), pathsep()), 'matlab')), 'the relative path entry is gone');
%!   assert(pwd(), root);
%!   % OUTDIR is told from the script's folder: the functions are copied there.
%!   assert(exist(fullfile(outdir, 'multiscale_labeling.m'), 'file'), 2);
%! unwind_protect_cleanup
%!   cd(start);
%!   path(saved);
%!   confirm_recursive_rmdir(false, 'local');
%!   if exist(outdir, 'dir'), rmdir(outdir, 's'); end
%! end_unwind_protect

%!test  # no compiler: a clear error before anything is built
%! root = source_root();
%! outdir = tempname();
%! saved = path();
%! saved_cxx = getenv('CXX');
%! unwind_protect
%!   addpath(fullfile(root, 'matlab'));
%!   setenv('CXX', '/nonexistent/c++');
%!   try
%!     evalc('mslabel_build(outdir)');
%!     error('test:none', 'mslabel_build built without a compiler');
%!   catch err
%!     assert(err.identifier, 'mslabel_build:noCompiler');
%!     assert(! isempty(strfind(err.message, '/nonexistent/c++')), err.message);
%!   end
%!   assert(isempty(dir(fullfile(outdir, ['*.' mexext()]))));
%! unwind_protect_cleanup
%!   setenv('CXX', saved_cxx);
%!   path(saved);
%!   confirm_recursive_rmdir(false, 'local');
%!   if exist(outdir, 'dir'), rmdir(outdir, 's'); end
%! end_unwind_protect

%!test  # run away from a source tree: says where it looked for the sources
%! root = source_root();
%! copy = tempname();
%! saved = path();
%! unwind_protect
%!   mkdir(fullfile(copy, 'matlab'));
%!   copyfile(fullfile(root, 'matlab', 'mslabel_build.m'), fullfile(copy, 'matlab'));
%!   addpath(fullfile(copy, 'matlab'));
%!   try
%!     mslabel_build();
%!     error('test:none', 'mslabel_build built without sources');
%!   catch err
%!     assert(err.identifier, 'mslabel_build:noSources');
%!     assert(! isempty(strfind(err.message, copy)), err.message);
%!   end
%! unwind_protect_cleanup
%!   path(saved);
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(copy, 's');
%! end_unwind_protect
