% mslabel: multiscale discrete labelling for MATLAB and GNU Octave
%
% Label the N nodes of a graph (the pixels of an image, say) with labels 1 to L so as to
% lower E(l) = sum_i U(i, l(i)) + sum_{i<j} W(i,j) [l(i) ~= l(j)] (or W(i,j) V(l(i), l(j))).
% Start here:
%   multiscale_labeling - the multiscale method: [l, info] = multiscale_labeling(U, W, ...)
%
% Setting up a problem from an image:
%   image_levels        - grey or colour levels of the classes, by k-means
%   image_unary_costs   - N-by-L unary costs of an image's pixels against the levels
%   grid_couplings      - couplings of an image grid, uniform or contrast-sensitive
%   labels_to_image     - a labelling back to an image (label numbers or levels)
%
% Labelling and its energy:
%   icm_sweeps          - ICM sweeps until no label changes
%   labeling_energy     - the energy of a labelling
%
% Compute kernels (native MEX routines):
%   uniform_label_sweep - one ICM sweep with a Potts pair cost
%   matrix_label_sweep  - one ICM sweep with a label-by-label pair-cost matrix V
%   SelectAnchors       - greedy choice of the coarse nodes in a visiting order
%   ThinColumns         - keeps the largest stored entries of every column of a sparse matrix
%
% Examples (they write their pictures as PNG files into a folder you name):
%   segmentation_example - a colour image into k classes, and a foreground against its
%                          background
%   multiscale_demo      - a noisy grey image by ICM and by the multiscale method
%
% Type "help NAME" for any function above.
