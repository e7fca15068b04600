function run_octave_tests(varargin)
  % RUN_OCTAVE_TESTS(NAME, ...) runs the %! tests of each named file with Octave's own test
  % function and ends Octave with status 1 unless every test ran and passed.
  crash_dumps_octave_core(false);
  ok = true;
  for i = 1:numel(varargin)
    [passed, total] = test(varargin{i}, 'quiet', stdout);
    printf('%s: %d of %d tests passed\n', varargin{i}, passed, total);
    ok = ok && total > 0 && passed == total;
  end
  if ok
    exit(0);
  else
    exit(1);
  end
end
