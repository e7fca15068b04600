% The golden cases of tests/golden (made by make_golden_files, read by the Python tests too),
% run again in Octave: every result the same, bit for bit. Run with test('test_golden'), with
% the build's modules and tests/golden on the path.

%!function check_cases (pattern)
%!  folder = fileparts (which ('golden_read'));
%!  files = dir (fullfile (folder, pattern));
%!  assert (numel (files) > 0, 'no golden file matches %s', pattern);
%!  for f = files'
%!    g = golden_read (fullfile (folder, f.name));
%!    [names, values] = golden_run (g);
%!    for k = 1:numel (names)
%!      if ! isequaln (values{k}, g.(names{k}))
%!        error ('%s: %s differs from the golden file', f.name, names{k});
%!      endif
%!    endfor
%!  endfor
%!endfunction

%!test check_cases ('potts_*.txt');
%!test check_cases ('v_*.txt');
%!test check_cases ('icm_*.txt');
%!test check_cases ('energy_*.txt');
%!test check_cases ('grid_couplings_*.txt');
%!test check_cases ('image_*.txt');
%!test check_cases ('stereo_*.txt');
%!test check_cases ('pair_*.txt');
