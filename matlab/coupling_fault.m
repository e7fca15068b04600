%COUPLING_FAULT The first fault of a coupling matrix: not finite, negative or not symmetric.
%   F = COUPLING_FAULT(W) tests the couplings W in one pass over their storage, without a
%   transposed copy or a list of the entries, and returns the 1-by-3 double row
%   F = [KIND I J]:
%     [0 0 0]  every entry of W is finite and non-negative, and W equals its transpose;
%     KIND 1   W(I,J) is NaN, Inf or -Inf: the first such stored entry in column-major
%              order (column by column, rows ascending);
%     KIND 2   every entry is finite, and W(I,J) < 0 is the first negative one so (-0 is
%              not negative);
%     KIND 3   every entry is finite and non-negative, and W(I,J) ~= W(J,I): the first
%              such entry in column-major order, an entry not stored counting as 0. Since
%              the pair's other entry is one too, I > J.
%   So F names the entry that FIND(~ISFINITE(NONZEROS(W))), FIND(NONZEROS(W) < 0) and
%   FIND(W ~= W.') would find first, in that precedence. MULTISCALE_LABELING tests its W
%   so.
%
%   W  N-by-N real sparse double, rows ascending in every column (as MATLAB and Octave
%      store them).
%   F  1-by-3 double, I and J counted from 1.
%
%   Errors (identifier: message):
%     coupling_fault:nargin    must have 1 inputs
%     coupling_fault:nargout   must have exactly 1 output
%     coupling_fault:W         W must be a real sparse double square matrix
%     coupling_fault:rowOrder  W must store the rows of every column ascending, each once
%   A call that requests no output returns at once without testing its arguments.
%
%   Example:
%     W = sparse([1 2], [2 3], [2 2], 3, 3);
%     coupling_fault(W + W.')          % gives [0 0 0]
%     coupling_fault(W)                % gives [3 2 1]: W(2,1) is 0 but W(1,2) is 2
%     coupling_fault(W - W.')          % gives [2 2 1]: W(2,1) is -2
%
%   See also MULTISCALE_LABELING, ICM_SWEEPS.
