% Test of the denoising example in Octave. Run with test('test_denoising_example'); needs
% examples/ on the path.

%!test  # 256 grey levels, truncated quadratic: both restorations far below the noise
%! out_dir = tempname();
%! mkdir(out_dir);
%! unwind_protect
%!   text = evalc('r = denoising_example(out_dir, 64);');
%!   assert(size(r.clean), [64 64]);
%!   assert(all(ismember(round(255 * r.clean(:)), 0:255)));
%!   assert(abs(r.errorNoisy - 255 * 0.1 * sqrt(2 / pi)) < 2);   # E|noise| of sigma 0.1
%!   assert(r.errorIcm < r.errorNoisy / 4);
%!   assert(r.errorMultiscale < r.errorNoisy / 4);
%!   assert(r.energies(3, 1) <= r.energies(2, 1));
%!   assert(r.energies(:, 1), r.energies(:, 2) + r.energies(:, 3), 1e-9);
%!   assert(all(ismember(round(255 * r.multiscale(:)), 0:255)));
%!   file = fullfile(out_dir, 'denoising_example.png');
%!   assert(exist(file, 'file') == 2, file);
%!   assert(size(imread(file)), [64, 4 * 64 + 12]);
%!   assert(! isempty(strfind(text, 'mean error')), text);
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(out_dir, 's');
%! end_unwind_protect
