// The choice of the coarse nodes straight from the couplings, over the views of
// kernels/views.h (no host types): SelectAnchors' greedy pass over a visiting order on the
// row-normalised couplings of anchor_couplings, each quotient computed when it is added,
// so that the normalised matrix is never made. The result is that of
// SelectAnchors(anchor_couplings(W, l), ord, beta), bit for bit.
#ifndef MSLABEL_KERNELS_ANCHORS_FROM_COUPLINGS_H
#define MSLABEL_KERNELS_ANCHORS_FROM_COUPLINGS_H

#include "exact_arithmetic.h"

#include <cstdint>

#include "SelectAnchors.h"
#include "anchor_couplings.h"
#include "views.h"

namespace mslabel {
namespace kernels {

// Visits the nodes that `order` names (N doubles, each in [1, N + 1), read as its whole
// part), first to last. Node p is taken when beta >= its sum (equality takes it, a NaN on
// either side refuses it); taking it marks it and adds W(r, p) / degree(r) to the sum of r
// for every kept entry of column p, in stored order. `labels` holds no values when every
// coupling is kept; `anchors` holds N false marks on entry.
//
// Each node's sum (zero to start) and degree lie side by side in one scratch array, so
// that one cache line brings both for each target. The visiting order is random, so each
// visit's sum, column and targets are misses the hardware cannot foresee: they are asked
// for as many visits ahead as SelectAnchors asks for its own (the sum and column start,
// then the column's entries when the node would be taken by its sum at that moment, then
// the sums, degrees and labels of their rows).
//
// anchors_with_degrees is the pass alone, given that array: 2 N doubles, node r's sum at
// 2 r (0 on entry; the pass adds to it) and its degree (coupling_degrees<2>) at 2 r + 1, for
// a caller that keeps the memory or makes the degrees apart; anchors_from_couplings makes
// the array and the degrees, then the pass.
inline void anchors_with_degrees(const CscView& w, const NumberView& labels, const NumberView& order,
                                 double beta, double* sumsAndDegrees, const MarkResult& anchors) {
    using SelectAnchors::kEntriesAhead;
    using SelectAnchors::kSumsAhead;
    using SelectAnchors::kTargetsAhead;
    constexpr std::uint64_t Stride = 2;
    const std::uint64_t nodeCount = w.cols;
    double* const sums = sumsAndDegrees;
    double* const degree = nodeCount > 0 ? sums + 1 : sums;  // no offset from a null pointer

    const Index* const colStarts = w.colStarts;
    const Index* const rowIndices = w.rowIndices;
    const double* const weights = w.values;
    const double* const labelValues = labels.values;
    const double* const visits = order.values;
    unsigned char* const marks = anchors.marks;
    for (std::uint64_t i = 0; i < nodeCount; ++i) {
        const std::uint64_t left = nodeCount - i;
        if (left > kSumsAhead) {
            const std::uint64_t q = index_from_one(visits[i + kSumsAhead]);
            prefetch(sums + q * Stride);
            prefetch(colStarts + q);
        }
        if (left > kEntriesAhead) {
            const std::uint64_t q = index_from_one(visits[i + kEntriesAhead]);
            if (beta >= sums[q * Stride] && colStarts[q] < colStarts[q + 1]) {
                prefetch(rowIndices + colStarts[q]);
                prefetch(weights + colStarts[q]);
            }
        }
        if (left > kTargetsAhead) {
            const std::uint64_t q = index_from_one(visits[i + kTargetsAhead]);
            if (beta >= sums[q * Stride]) {
                for (Index k = colStarts[q]; k < colStarts[q + 1]; ++k) {
                    prefetch(sums + rowIndices[k] * Stride);
                }
                if (labelValues) {
                    for (Index k = colStarts[q]; k < colStarts[q + 1]; ++k) prefetch(labelValues + rowIndices[k]);
                }
            }
        }
        const std::uint64_t p = index_from_one(visits[i]);
        if (!(beta >= sums[p * Stride])) continue;
        marks[p] = 1;
        for (Index k = colStarts[p]; k < colStarts[p + 1]; ++k) {
            const std::uint64_t r = rowIndices[k];
            if (!coupling_kept(r, p, weights[k], labelValues)) continue;
            sums[r * Stride] = sums[r * Stride] + weights[k] / degree[r * Stride];
        }
    }
}

inline void anchors_from_couplings(const CscView& w, const NumberView& labels,
                                   const NumberView& order, double beta,
                                   const MarkResult& anchors) {
    constexpr std::uint64_t Stride = 2;
    const std::uint64_t nodeCount = w.cols;
    if (nodeCount > PTRDIFF_MAX / Stride) throw std::bad_alloc();
    ScratchBuffer<double> sumsAndDegrees(Stride * nodeCount);
    coupling_degrees<Stride>(w, labels.values, nodeCount > 0 ? sumsAndDegrees.data() + 1 : nullptr);
    anchors_with_degrees(w, labels, order, beta, sumsAndDegrees.data(), anchors);
}

}  // namespace kernels
}  // namespace mslabel

#endif
