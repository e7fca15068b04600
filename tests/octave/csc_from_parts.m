function S = csc_from_parts(m, n, jc, ir, pr)
  % S = CSC_FROM_PARTS(M, N, JC, IR, PR) is an M-by-N sparse double matrix stored exactly as
  % given: column starts JC and row indices IR counted from 0, values PR, in that order.
  % Octave's own sparse() sorts the rows of a column and drops stored zeros; the tests need
  % matrices that keep both. The work is done by the test helper module csc_from_parts.mex
  % (csc_from_parts.cpp), which Octave takes before this file when it sits in the same
  % folder or in one earlier on the path: build/octave-tests after a CMake build, the
  % package's tests folder after pkg install. This file gives the module its help text.
  error('csc_from_parts:notBuilt', ...
        'csc_from_parts: the module csc_from_parts.mex is not on the path; build it from csc_from_parts.cpp (CMake builds it into build/octave-tests)');
end
