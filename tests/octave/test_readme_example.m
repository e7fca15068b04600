% Test of the README's first example: its first MATLAB code block, run as pasted, in a
% folder of its own, with the build's modules and driver on the path (build/octave, as the
% README says for a source build). Run with test('test_readme_example'); needs the source
% tree, whose README.md is two folders above this file.

%!function text = readme_text ()
%!  here = fileparts (which ('test_readme_example'));
%!  text = fileread (fullfile (here, '..', '..', 'README.md'));
%!endfunction

%!function block = first_block (text, language)
%!  % The lines between the first "```LANGUAGE" line and the next "```" line.
%!  lines = strsplit (text, "\n");
%!  open = find (strcmp (lines, ['```' language]), 1);
%!  assert (! isempty (open), 'README.md has no ```%s block', language);
%!  close = open + find (strcmp (lines(open+1:end), '```'), 1);
%!  assert (! isempty (close), 'the first ```%s block of README.md is not closed', language);
%!  block = strjoin (lines(open+1:close-1), "\n");
%!endfunction

%!function vars = run_pasted (code__)
%!  % Runs the code in a workspace of its own and returns what it printed (field
%!  % printed__) and every variable it made.
%!  printed__ = evalc (code__);
%!  vars.printed__ = printed__;
%!  for name__ = setdiff (who (), {'code__', 'printed__', 'vars'})'
%!    vars.(name__{1}) = eval (name__{1});
%!  endfor
%!endfunction

%!test  # the first example runs as pasted and labels its image
%! code = first_block (readme_text (), 'matlab');
%! assert (isempty (strfind (code, 'addpath')), 'the example must not set the path itself');
%! folder = tempname ();
%! mkdir (folder);
%! back = pwd ();
%! unwind_protect
%!   cd (folder);
%!   v = run_pasted (code);
%!   cd (back);
%!   # the variables a reader goes on with, checked here against the clean image
%!   N = numel (v.clean);
%!   assert (size (v.U), [N, numel(v.levels)]);
%!   assert (size (v.l), [N, 1]);
%!   assert (all (ismember (v.l, 1:numel (v.levels))));
%!   assert (size (v.segmented), size (v.clean));
%!   assert (mean (v.segmented(:) == v.clean(:)) > 0.95);
%!   [~, nearest] = min (v.U, [], 2);
%!   assert (v.info.energy < labeling_energy (v.U, v.W, nearest));
%!   assert (v.info.energy, labeling_energy (v.U, v.W, v.l), 1e-9 * v.info.energy);
%!   assert (! isempty (regexp (v.printed__, 'energy [0-9.]+ .*% of the pixels right', 'once')));
%!   picture = imread (fullfile (folder, 'first_example.png'));
%!   assert (size (picture), [rows(v.img), 2 * columns(v.img)]);
%! unwind_protect_cleanup
%!   cd (back);
%!   confirm_recursive_rmdir (false, 'local');
%!   rmdir (folder, 's');
%! end_unwind_protect

%!test  # the first code block starts with the demo's and the tests' commands, in that order
%! lines = strsplit (first_block (readme_text (), 'sh'), "\n");
%! assert (numel (lines) >= 2);
%! assert (strncmp (lines{1}, './run.sh demo ', 14), lines{1});
%! assert (strncmp (lines{2}, './run.sh test ', 14), lines{2});
%! text = readme_text ();
%! assert (strfind (text, '```')(1), strfind (text, '```sh')(1));
