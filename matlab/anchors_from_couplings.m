%ANCHORS_FROM_COUPLINGS The coarse nodes of SELECTANCHORS, straight from the couplings.
%   A = ANCHORS_FROM_COUPLINGS(W, L, ORD, BETA) is SELECTANCHORS(ANCHOR_COUPLINGS(W, L),
%   ORD, BETA), bit for bit, without the row-normalised matrix: each quotient
%   W(r,p) / sum_q W(r,q) is computed when node p is taken and added to node r's sum. It
%   needs N doubles of scratch memory where the normalised matrix would need as much as W.
%   MULTISCALE_LABELING chooses its coarse nodes so. See ANCHOR_COUPLINGS for the
%   couplings that count (W(r,p) > 0 off the diagonal, equal labels when L is given) and
%   SELECTANCHORS for the greedy pass.
%
%   W     N-by-N real sparse double couplings.
%   L     [] for every coupling, or a real full double array of N labels (any shape).
%   ORD   real full double array of N elements (any shape): the nodes to visit, 1 to N; a
%         fractional element names its whole part; repeats are allowed.
%   BETA  one real value (any numeric, logical or char class), above 0 and below 1; a NaN
%         BETA takes nothing.
%   A     1-by-N logical row: A(p) is true when node p was taken.
%
%   Errors (identifier: message):
%     anchors_from_couplings:nargin     must have 4 inputs
%     anchors_from_couplings:nargout    must have exactly 1 output
%     anchors_from_couplings:W          W must be a real sparse double square matrix
%     anchors_from_couplings:l          l must be [] or a real full double array of N labels
%     anchors_from_couplings:ord        ord must be a real full double array of N elements
%     anchors_from_couplings:beta       beta must be a real scalar   (also a cell, struct, ...)
%     anchors_from_couplings:betaRange  beta must be in the range (0,1)
%     anchors_from_couplings:ordRange   ord must hold node numbers from 1 to N
%   A call that requests no output returns at once without testing its arguments.
%
%   Example:
%     W = grid_couplings([64 64], 4, 1);
%     coarse = find(anchors_from_couplings(W, [], randperm(size(W, 1)), 0.3));
%
%   See also SELECTANCHORS, ANCHOR_COUPLINGS, ASSIGN_TO_ANCHORS, MULTISCALE_LABELING.
