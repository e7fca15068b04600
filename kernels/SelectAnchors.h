// The kernel of SelectAnchors(nC, ord, beta): greedy choice of the anchors (coarse nodes)
// of a weighted graph in one pass over a visiting order, over the views of kernels/views.h
// (no host).
//
//   weights  N-by-N: entry (r, p) is the weight that taking node p adds to the sum of
//            node r. Any sign, not necessarily symmetric; the diagonal counts.
//   order    N doubles: the nodes to visit, 1 to N, in storage order; a fractional element
//            names its whole part; elements may repeat. names_only_nodes(order, N) tests them.
//   beta     the largest sum a node may carry and still be taken.
//
// select_anchors(weights, order, beta, anchors) with anchors holding N false marks; mark p
// ends true for every node p taken at least once.
#ifndef MSLABEL_KERNELS_SELECTANCHORS_H
#define MSLABEL_KERNELS_SELECTANCHORS_H

#include "exact_arithmetic.h"

#include "views.h"

namespace mslabel::SelectAnchors {
namespace {

// Whether every element of ord names a node from 1 to N. The test is made on the doubles
// themselves, so that no out-of-range value is ever converted; NaN fails it. N + 1 is exact
// as a double: N is the element count of ord, and no host can hold 2^53 doubles (2^56 bytes).
inline bool names_only_nodes(const double* order, Size nodeCount) {
    const double limit = static_cast<double>(nodeCount) + 1.0;
    for (Size i = 0; i < nodeCount; ++i) {
        if (!(order[i] >= 1.0 && order[i] < limit)) return false;
    }
    return true;
}

// How many visits ahead each piece of a visit's memory is asked for (anchors_from_couplings
// asks as far ahead for its pass). The caller's visiting
// order is random, so every visit reads a sum, a column start and a column at places the
// hardware cannot foresee, each a miss that would stall the pass. The sum and column start
// of the node kSumsAhead visits on are requested first; kEntriesAhead visits on, the column
// start has arrived, and the column's entries are requested if the node would be taken by
// its sum at that moment (a taking in between may still refuse it: the request is only a
// hint); kTargetsAhead visits on, the sums those entries add to are requested likewise.
constexpr Size kSumsAhead = 24;
constexpr Size kEntriesAhead = 16;
constexpr Size kTargetsAhead = 8;

// Visits the nodes that `order` names, first to last. Node p is taken when beta is at least
// its current sum, in an ordered comparison (equality takes it, a NaN on either side refuses
// it); taking it marks it and adds column p of nC, in stored order, to the sums of its rows.
// A node named again is tested afresh, and each taking adds its column again; a refusal
// changes nothing, so an earlier mark stays. The sums start at zero; `anchors` holds N false
// marks on entry. Every element of `order` names a node (names_only_nodes).
inline void select_anchors(const CscView& weights, const NumberView& order, double beta,
                           const MarkResult& anchors) {
    const Size nodeCount = weights.cols;
    const auto sums = mslabel::scratch_buffer<double>(nodeCount);
    double* const coupling = sums.data();
    const double* const visits = order.values;
    unsigned char* const marks = anchors.marks;
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const values = weights.values;
    for (Size i = 0; i < nodeCount; ++i) {
        const Size left = nodeCount - i;
        if (left > kSumsAhead) {
            const Size q = mslabel::index_from_one(visits[i + kSumsAhead]);
            mslabel::prefetch(coupling + q);
            mslabel::prefetch(colStarts + q);
        }
        if (left > kEntriesAhead) {
            const Size q = mslabel::index_from_one(visits[i + kEntriesAhead]);
            if (beta >= coupling[q] && colStarts[q] < colStarts[q + 1]) {
                mslabel::prefetch(rowIndices + colStarts[q]);
                mslabel::prefetch(values + colStarts[q]);
            }
        }
        if (left > kTargetsAhead) {
            const Size q = mslabel::index_from_one(visits[i + kTargetsAhead]);
            if (beta >= coupling[q]) {
                for (Size k = colStarts[q]; k < colStarts[q + 1]; ++k) {
                    mslabel::prefetch(coupling + rowIndices[k]);
                }
            }
        }
        const Size p = mslabel::index_from_one(visits[i]);
        if (!(beta >= coupling[p])) continue;
        marks[p] = 1;
        for (Size k = colStarts[p]; k < colStarts[p + 1]; ++k) {
            const Size r = rowIndices[k];
            coupling[r] = coupling[r] + values[k];
        }
    }
}

}  // namespace
}  // namespace mslabel::SelectAnchors

#endif
