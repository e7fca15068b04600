// The choice of the coarse nodes straight from the couplings, as a plain function over flat
// arrays (no host types): SelectAnchors' greedy pass over a visiting order on the
// row-normalised couplings of anchor_couplings, each quotient computed when it is added,
// so that the normalised matrix is never made. The result is that of
// SelectAnchors(anchor_couplings(W, l), ord, beta), bit for bit.
#ifndef MSLABEL_ANCHORS_FROM_COUPLINGS_KERNEL_H
#define MSLABEL_ANCHORS_FROM_COUPLINGS_KERNEL_H

#include <cstdint>

#include "anchor_couplings_kernel.h"

namespace mslabel {
namespace kernels {

// Visits the nodes that `order` names (N doubles, each in [1, N + 1), read as its whole
// part), first to last. Node p is taken when beta >= its sum (equality takes it, a NaN on
// either side refuses it); taking it marks it and adds W(r, p) / degree(r) to the sum of r
// for every kept entry of column p, in stored order. `degree` holds coupling_degrees,
// `sums` N zeros and `anchors` N false marks on entry.
template <typename Index, typename Mark>
void anchors_from_couplings(std::uint64_t nodeCount, const Index* colStarts,
                            const Index* rowIndices, const double* weights,
                            const double* labels, const double* degree, const double* order,
                            double beta, double* sums, Mark* anchors) {
    for (std::uint64_t i = 0; i < nodeCount; ++i) {
        const std::uint64_t p = static_cast<std::uint64_t>(order[i]) - 1;
        if (!(beta >= sums[p])) continue;
        anchors[p] = true;
        for (Index k = colStarts[p]; k < colStarts[p + 1]; ++k) {
            const std::uint64_t r = rowIndices[k];
            if (!coupling_kept(r, p, weights[k], labels)) continue;
            sums[r] = sums[r] + weights[k] / degree[r];
        }
    }
}

}  // namespace kernels
}  // namespace mslabel

#endif
