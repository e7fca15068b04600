% Test of the multiscale demo in Octave, on a small image. Run with
% test('test_multiscale_demo'); needs examples/ on the path.

%!test  # the demo's table and its two pictures
%! out_dir = tempname();
%! mkdir(out_dir);
%! unwind_protect
%!   text = evalc('table = multiscale_demo(out_dir, 64);');
%!   assert({table.method}, {'(a) per-pixel least cost', '(b) ICM', '(c) multiscale', ...
%!                          '(b'') ICM with V', '(d) multiscale with V'});
%!   assert(table(2).energy <= table(1).energy);
%!   assert(table(3).energy <= table(2).energy);   # the driver starts with ICM's sweeps
%!   assert(table(5).energy <= table(4).energy);
%!   assert(all([table.right] >= 0 & [table.right] <= 1));
%!   for name = {'multiscale_demo.png', 'multiscale_energy.png'}
%!     file = fullfile(out_dir, name{1});
%!     assert(exist(file, 'file') == 2, file);
%!     picture = imread(file);
%!     assert(rows(picture) > 100 && columns(picture) > 300);
%!   end
%!   assert(! isempty(strfind(text, '| (c) multiscale')));
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(out_dir, 's');
%! end_unwind_protect
