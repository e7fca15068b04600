// The assignment of every node to one coarse node under hard aggregation, as a plain
// function over flat arrays (no host types). The coarse nodes are the anchors, numbered
// 1, 2, ... in node order. An anchor belongs to itself; any other node p to the anchor r of
// greatest W(r, p) among its couplings r ~= p of weight above 0 (and of equal label, when
// labels are given), the lowest-numbered one on a tie; a node with no such coupling gets 0.
#ifndef MSLABEL_KERNELS_ASSIGN_TO_ANCHORS_H
#define MSLABEL_KERNELS_ASSIGN_TO_ANCHORS_H

#include "exact_arithmetic.h"

#include <cstdint>

namespace mslabel {
namespace kernels {

// `isAnchor` holds N bytes, nonzero for an anchor; `labels` N labels or null; `coarse` is
// scratch of N entries; `assigned` receives N coarse numbers as doubles (0: none).
template <typename Index>
void assign_to_anchors(std::uint64_t nodeCount, const Index* colStarts, const Index* rowIndices,
                       const double* weights, const unsigned char* isAnchor,
                       const double* labels, std::uint64_t* coarse, double* assigned) {
    std::uint64_t next = 0;
    for (std::uint64_t p = 0; p < nodeCount; ++p) coarse[p] = isAnchor[p] ? ++next : 0;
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
