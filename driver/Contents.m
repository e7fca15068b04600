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
%   stereo_unary_costs  - N-by-D matching costs of a rectified stereo pair's disparities
%   pair_cost_matrix    - L-by-L pair costs V: Potts, linear, quadratic, truncated
%
% Labelling and its energy:
%   icm_sweeps          - ICM sweeps until no label changes
%   labeling_energy     - the energy of a labelling, and its unary and pair parts
%
% Compute kernels (native MEX routines):
%   uniform_label_sweep - one ICM sweep with a Potts pair cost
%   matrix_label_sweep  - one ICM sweep with a label-by-label pair-cost matrix V
%   SelectAnchors       - greedy choice of the coarse nodes in a visiting order
%   ThinColumns         - keeps the largest stored entries of every column of a sparse matrix
%
% The whole method in one native call (multiscale_labeling and icm_sweeps make it):
%   multiscale_run         - every level of every cycle, or ICM alone, natively
%
% The method's native building blocks (the core runs their kernels; usable alone too):
%   label_energy           - the energy of a labelling, Potts or with a pair-cost matrix V
%   anchor_couplings       - the row-normalised couplings that SelectAnchors takes
%   anchors_from_couplings - SelectAnchors on those couplings, without building them
%   assign_to_anchors      - each node's strongest coarse node
%   aggregate_costs        - the coarse unary costs of an aggregation
%   aggregate_couplings    - the coarse couplings of an aggregation
%   coupling_fault         - the first entry of W not finite, negative or not symmetric
%   label_sweeps           - ICM sweeps until none changes a label, visiting only what moved
%
% Examples (they write their pictures as PNG files into a folder you name):
%   segmentation_example - a colour image into k classes, and a foreground against its
%                          background
%   multiscale_demo      - a noisy grey image by ICM and by the multiscale method
%   stereo_example       - disparities of a random-dot stereo pair, ICM against the
%                          multiscale method, with a truncated linear prior
%   denoising_example    - a noisy image restored on 256 grey levels with a truncated
%                          quadratic prior
%   multiscale_compare   - the driver's design choices measured on generated images
%                          (minutes; prints a table, writes no file)
%
% Type "help NAME" for any function above.
