// The assignment of every node to one coarse node under hard aggregation, over the views
// of kernels/views.h (no host types). The coarse nodes are the anchors, numbered
// 1, 2, ... in node order. An anchor belongs to itself; any other node p to the anchor r of
// greatest W(r, p) among its couplings r ~= p of weight above 0 (and of equal label, when
// labels are given), the lowest-numbered one on a tie; a node with no such coupling gets 0.
#ifndef MSLABEL_KERNELS_ASSIGN_TO_ANCHORS_H
#define MSLABEL_KERNELS_ASSIGN_TO_ANCHORS_H

#include "exact_arithmetic.h"

#include <cstdint>

#include "views.h"

namespace mslabel {
namespace kernels {

// `labels` holds no values when labels are not compared; `assigned` receives N coarse
// numbers as doubles (0: none).
inline void assign_to_anchors(const CscView& couplings, const MarkView& isAnchor,
                              const NumberView& labelView, const DenseResult& assignedView) {
    const std::uint64_t nodeCount = couplings.cols;
    const Index* const colStarts = couplings.colStarts;
    const Index* const rowIndices = couplings.rowIndices;
    const double* const weights = couplings.values;
    const double* const labels = labelView.values;
    double* const assigned = assignedView.data;
    const ScratchBuffer<std::uint64_t> coarseNumbers(nodeCount);
    std::uint64_t* const coarse = coarseNumbers.data();
    std::uint64_t next = 0;
    for (std::uint64_t p = 0; p < nodeCount; ++p) coarse[p] = isAnchor.marks[p] ? ++next : 0;
    // From here an anchor is a node of coarse number above 0: one array read, not two.
    for (std::uint64_t p = 0; p < nodeCount; ++p) {
        if (coarse[p] != 0) {
            assigned[p] = static_cast<double>(coarse[p]);
            continue;
        }
        std::uint64_t best = 0;
        double strongest = 0.0;
        for (Index k = colStarts[p]; k < colStarts[p + 1]; ++k) {
            const std::uint64_t r = rowIndices[k];
            const double w = weights[k];
            if (r == p || coarse[r] == 0 || !(w > 0.0) || (labels && labels[r] != labels[p])) continue;
            if (best == 0 || w > strongest || (w == strongest && coarse[r] < best)) {
                best = coarse[r];
                strongest = w;
            }
        }
        assigned[p] = static_cast<double>(best);
    }
}

}  // namespace kernels
}  // namespace mslabel

#endif
