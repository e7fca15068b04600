function check_octave_package(tarball, elf_check, source_dir, examples, docs)
  % CHECK_OCTAVE_PACKAGE(TARBALL, ELF_CHECK, SOURCE_DIR, EXAMPLES, DOCS) installs the
  % Octave package TARBALL into a new temporary prefix, with package lists of its own (the
  % user's are never read or written) and checks that no warning came, loads it, checks
  % that it holds every function of SOURCE_DIR's matlab/ (but the build script) and
  % driver/ folders, the EXAMPLES (a ,-list of names in examples/) and, in doc/ beside
  % them, the DOCS (a ,-list of pages of doc/, found as the help texts say), that "help
  % mslabel" prints the overview and "pkg describe" the function index, that each routine
  % is callable and shows its help, that the examples run and write their pictures, that
  % its modules pass ELF_CHECK --octave, and runs the package's own tests with pkg test.
  % Ends Octave with status 0 when all of that passed, 1 otherwise.
  crash_dumps_octave_core(false);
  work = tempname();
  mkdir(work);
  start = pwd();
  ok = false;
  unwind_protect
    cd(work);
    pkg('prefix', fullfile(work, 'packages'), fullfile(work, 'packages'));
    pkg('local_list', fullfile(work, 'local_packages'));
    pkg('global_list', fullfile(work, 'global_packages'));
    % The install gives no warning (it makes a lookfor cache of every folder of the
    % package, the tests folder with its helper module too).
    lastwarn('');
    installing = evalc("pkg('install', '-local', tarball)");
    printf('%s', installing);
    assert(isempty(regexp(installing, '(^|\n)warning:', 'once')) && isempty(lastwarn()), ...
           'pkg install warned:\n%s', installing);
    pkg('load', 'mslabel');
    installed = pkg('list', 'mslabel');
    folder = installed{1}.dir;
    assert(strncmp(folder, work, numel(work)), 'installed into %s, not the temporary prefix', folder);

    functions = [dir(fullfile(source_dir, 'matlab', '*.m')); dir(fullfile(source_dir, 'driver', '*.m'))];
    for i = 1:numel(functions)
      if ! strcmp(functions(i).name, 'mslabel_build.m')
        installed_file = fullfile(folder, functions(i).name);
        assert(exist(installed_file, 'file') == 2 && strcmp(fileread(installed_file), ...
               fileread(fullfile(functions(i).folder, functions(i).name))), ...
               'the package lacks %s, or holds another', functions(i).name);
      end
    end
    assert(! exist(fullfile(folder, 'mslabel_build.m'), 'file'));
    for name = strsplit(examples, ',')
      file = fullfile(folder, [name{1} '.m']);
      assert(exist(file, 'file') == 2 && strcmp(fileread(file), ...
             fileread(fullfile(source_dir, 'examples', [name{1} '.m']))), ...
             'the package lacks the example %s, or holds another', name{1});
    end
    for page = strsplit(docs, ',')
      # where the help texts send the reader
      file = fullfile(fileparts(which('image_unary_costs')), 'doc', page{1});
      assert(exist(file, 'file') == 2 && strcmp(fileread(file), ...
             fileread(fullfile(source_dir, 'doc', page{1}))), ...
             'the package lacks doc/%s, or holds another', page{1});
    end

    % What a new user meets first: the overview, the function index, the examples.
    overview = evalc('help mslabel');
    assert(! isempty(strfind(overview, 'multiscale_labeling')) && ...
           ! isempty(strfind(overview, 'image_unary_costs')), 'help mslabel: %s', overview);
    assert(strcmp(evalc('mslabel'), overview));     # the script prints the overview
    description = evalc('pkg describe -verbose mslabel');
    for name = {'multiscale_labeling', 'image_levels', 'labels_to_image', ...
                'segmentation_example', 'uniform_label_sweep', 'mslabel'}
      assert(! isempty(regexp(description, ['\n\t*' name{1} '\s'], 'once')), ...
             'pkg describe does not list %s:\n%s', name{1}, description);
    end
    assert(! isempty(regexp(evalc('pkg describe mslabel'), 'Depends on:\s+octave >= 7\.0', 'once')));
    assert(exist('segmentation_example', 'file') == 2);

    addpath(fullfile(folder, 'tests'));
    assert_routines_callable(folder);
    % The examples run from the package, each writing its pictures into the folder given.
    pictures = fullfile(work, 'pictures');
    mkdir(pictures);
    evalc(['segmentation_example(pictures); multiscale_demo(pictures, 64); ' ...
           'stereo_example(pictures, 48); denoising_example(pictures, 48);']);
    for name = {'segmentation_example.png', 'multiscale_demo.png', 'multiscale_energy.png', ...
                'stereo_example.png', 'denoising_example.png'}
      assert(exist(fullfile(pictures, name{1}), 'file') == 2, 'the examples wrote no %s', name{1});
    end

    modules = dir(fullfile(folder, ['*.' mexext()]));
    lines = strtrim(strsplit(fileread(fullfile(source_dir, 'ROUTINES')), "\n"));
    assert(numel(modules), sum(! cellfun(@isempty, regexp(lines, '^[A-Za-z]', 'once'))));
    files = strjoin(cellfun(@(m) ['"' fullfile(folder, m) '"'], {modules.name}, 'UniformOutput', false), ' ');
    [status, output] = system([elf_check ' --octave ' files]);
    printf('%s', output);
    assert(status, 0);

    % pkg test prints its results; every test file of the package must have run and passed.
    report = evalc('pkg test mslabel');
    printf('%s', report);
    tests = dir(fullfile(folder, 'tests', 'test_*.m'));
    assert(numel(tests) > 0);
    for i = 1:numel(tests)
      assert(! isempty(regexp(report, [regexptranslate('escape', tests(i).name) ' \.* pass +(\d+)/\1\>'], 'once')), ...
             '%s did not pass', tests(i).name);
    end
    assert(! isempty(regexp(report, 'FAIL +0\>', 'once')), 'pkg test reports failures');
    ok = true;
  unwind_protect_cleanup
    cd(start);
    confirm_recursive_rmdir(false, 'local');
    rmdir(work, 's');
  end_unwind_protect
  if ok
    printf('ok %s\n', tarball);
    exit(0);
  end
  exit(1);
end
