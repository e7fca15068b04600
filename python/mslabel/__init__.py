"""mslabel: multiscale discrete labelling for numpy arrays and scipy.sparse couplings.

It labels the N nodes of a graph (the pixels of an image, say) with labels 0 to L - 1 so as
to lower an energy of unary costs and pair costs, by ICM sweeps on a pyramid of ever
coarser problems built from the couplings. The method is a native core shared with the
MATLAB/Octave front end: the same problem, options and seed give the same labels (Octave's
minus one) and the same energies.

Functions: multiscale_labeling, icm_sweeps, label_energy; the helpers grid_couplings,
image_unary_costs, image_levels, labels_to_image, stereo_unary_costs, pair_cost_matrix;
write_png for pictures.
"""

from ._core import __version__
from ._image import (grid_couplings, image_levels, image_unary_costs, labels_to_image,
                     pair_cost_matrix, stereo_unary_costs)
from ._png import write_png
from ._labeling import (LabelingInfo, LevelRecord, SweepCycleWarning, icm_sweeps, label_energy,
                        multiscale_labeling)

__all__ = [
    "multiscale_labeling", "icm_sweeps", "label_energy", "grid_couplings", "image_unary_costs",
    "image_levels", "labels_to_image", "stereo_unary_costs", "pair_cost_matrix", "LabelingInfo",
    "LevelRecord", "SweepCycleWarning", "write_png", "__version__",
]
