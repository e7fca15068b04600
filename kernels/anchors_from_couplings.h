// The choice of the coarse nodes straight from the couplings, as a plain function over flat
// arrays (no host types): SelectAnchors' greedy pass over a visiting order on the
// row-normalised couplings of anchor_couplings, each quotient computed when it is added,
// so that the normalised matrix is never made. The result is that of
// SelectAnchors(anchor_couplings(W, l), ord, beta), bit for bit.
#ifndef MSLABEL_KERNELS_ANCHORS_FROM_COUPLINGS_H
#define MSLABEL_KERNELS_ANCHORS_FROM_COUPLINGS_H

#include "exact_arithmetic.h"

#include <cstdint>

#include "anchor_couplings.h"

namespace mslabel {
namespace kernels {

// Asks for the cache line of `address` ahead of its use (a hint only; none without GCC's
// or Clang's builtin).
inline void prefetch_ahead(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// How many visits ahead each piece of a visit's memory is asked for, as in SelectAnchors:
// the visiting order is random, so each visit's sum, column and targets are misses the
// hardware cannot foresee. First the sum and column start, then (when the node would be
// taken by its sum at that moment) the column's entries, then the sums, degrees and labels
// of their rows.
constexpr std::uint64_t kSumsAhead = 24;
constexpr std::uint64_t kEntriesAhead = 16;
constexpr std::uint64_t kTargetsAhead = 8;

// Visits the nodes that `order` names (N doubles, each in [1, N + 1), read as its whole
// part), first to last. Node p is taken when beta >= its sum (equality takes it, a NaN on
// either side refuses it); taking it marks it and adds W(r, p) / degree(r) to the sum of r
// for every kept entry of column p, in stored order. `degree` holds coupling_degrees, `sums`
// N zeros and `anchors` N false marks on entry. Node r's sum and degree are read at
// sums[r * Stride] and degree[r * Stride]: with Stride 2 they may lie side by side in one
// array (sums = degree - 1), so that one cache line brings both for each target.
template <std::uint64_t Stride = 1, typename Index, typename Mark>
void anchors_from_couplings(std::uint64_t nodeCount, const Index* colStarts,
                            const Index* rowIndices, const double* weights,
                            const double* labels, const double* degree, const double* order,
                            double beta, double* sums, Mark* anchors) {
    const auto node_at = [order](std::uint64_t i) { return static_cast<std::uint64_t>(order[i]) - 1; };
    for (std::uint64_t i = 0; i < nodeCount; ++i) {
        const std::uint64_t left = nodeCount - i;
        if (left > kSumsAhead) {
            const std::uint64_t q = node_at(i + kSumsAhead);
            prefetch_ahead(sums + q * Stride);
            prefetch_ahead(colStarts + q);
        }
        if (left > kEntriesAhead) {
            const std::uint64_t q = node_at(i + kEntriesAhead);
            if (beta >= sums[q * Stride] && colStarts[q] < colStarts[q + 1]) {
                prefetch_ahead(rowIndices + colStarts[q]);
                prefetch_ahead(weights + colStarts[q]);
            }
        }
        if (left > kTargetsAhead) {
            const std::uint64_t q = node_at(i + kTargetsAhead);
            if (beta >= sums[q * Stride]) {
                for (Index k = colStarts[q]; k < colStarts[q + 1]; ++k) {
                    prefetch_ahead(sums + rowIndices[k] * Stride);
                    if (Stride == 1) prefetch_ahead(degree + rowIndices[k]);
                }
                if (labels) {
                    for (Index k = colStarts[q]; k < colStarts[q + 1]; ++k) prefetch_ahead(labels + rowIndices[k]);
                }
            }
        }
        const std::uint64_t p = node_at(i);
        if (!(beta >= sums[p * Stride])) continue;
        anchors[p] = true;
        for (Index k = colStarts[p]; k < colStarts[p + 1]; ++k) {
            const std::uint64_t r = rowIndices[k];
            if (!coupling_kept(r, p, weights[k], labels)) continue;
            sums[r * Stride] = sums[r * Stride] + weights[k] / degree[r * Stride];
        }
    }
}

}  // namespace kernels
}  // namespace mslabel

#endif
