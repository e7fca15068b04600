% Test of the segmentation example in Octave, on a small image. Run with
% test('test_segmentation_example'); needs examples/ on the path.

%!test  # the example's two segmentations and its picture
%! out_dir = tempname();
%! mkdir(out_dir);
%! unwind_protect
%!   text = evalc('r = segmentation_example(out_dir, 48);');
%!   # the three colours the example paints, each found by k-means to within the noise
%!   colours = [0.10 0.15 0.50; 0.20 0.65 0.25; 0.95 0.65 0.20];
%!   assert(size(r.levels), [3 3]);
%!   assert(max(abs(r.levels(:) - colours(:))) < 0.1);
%!   assert(abs(r.sigma - 0.25) < 0.05);                  # the noise it adds
%!   assert(r.rightClasses > r.rightPerPixel);
%!   assert(r.rightClasses > 0.95);
%!   assert(r.rightForeground > 0.95);
%!   assert(size(r.foreground), [48 48]);
%!   assert(islogical(r.foreground) && any(r.foreground(:)) && ! all(r.foreground(:)));
%!   file = fullfile(out_dir, 'segmentation_example.png');
%!   assert(exist(file, 'file') == 2, file);
%!   picture = imread(file);
%!   assert(size(picture, 3), 3);
%!   assert(rows(picture) > 100 && columns(picture) > 300);
%!   assert(! isempty(strfind(text, 'foreground (class 3)')));
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(out_dir, 's');
%! end_unwind_protect
