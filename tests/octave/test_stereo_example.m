% Test of the stereo example in Octave. Run with test('test_stereo_example'); needs
% examples/ on the path.

%!test  # the random-dot pair's disparities: the multiscale method far below ICM's bad pixels
%! out_dir = tempname();
%! mkdir(out_dir);
%! unwind_protect
%!   text = evalc('r = stereo_example(out_dir);');
%!   assert(size(r.truth), [96 128]);
%!   assert(unique(r.truth(:))', [2 6 10]);
%!   assert(r.badPerPixel > 0.5);                 # a wrong shift matches half of the dots
%!   assert(r.badIcm < r.badPerPixel);
%!   assert(r.badMultiscale < 0.02);
%!   assert(r.badMultiscale < r.badIcm / 4);
%!   # lower energy than ICM's, and each energy the sum of its parts
%!   assert(r.energies(3, 1) < r.energies(2, 1));
%!   assert(r.energies(:, 1), r.energies(:, 2) + r.energies(:, 3), 1e-9);
%!   assert(all(ismember(r.multiscale(:), 0:11)));
%!   file = fullfile(out_dir, 'stereo_example.png');
%!   assert(exist(file, 'file') == 2, file);
%!   assert(size(imread(file)), [96, 5 * 128 + 16]);
%!   assert(! isempty(regexp(text, 'multiscale +\d\.\d\d%', 'once')), text);
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(out_dir, 's');
%! end_unwind_protect
