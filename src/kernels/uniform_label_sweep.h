// The kernel of uniform_label_sweep(U, W, l): one in-place sweep of iterated conditional
// modes under a Potts pair cost, over the views of kernels/views.h (no host).
//
//   unary    N-by-L: row i holds node i's unary costs, one column per label.
//   weights  N-by-N: entry (k, i), k != i, couples neighbour k to node i.
//   labels   N labels, counted from 1: read before the sweep, written during it.
//
// sweep(unary, weights, labels) with N = weights.cols = weights.rows = unary.rows >= 1.
#ifndef MSLABEL_KERNELS_UNIFORM_LABEL_SWEEP_H
#define MSLABEL_KERNELS_UNIFORM_LABEL_SWEEP_H

#include "label_sweep.h"
#include "views.h"

namespace mslabel::uniform_label_sweep {
namespace {

// How many nodes ahead U's row is asked for. Row i's L costs lie N doubles apart, one in
// each of L columns; fetched one node at a time they make L separate streams of scattered
// reads, which the hardware prefetcher follows badly once the columns are far apart (large
// N). Every 8 nodes (one cache line of each column) the lines of the nodes this far ahead
// are requested, so that they arrive before they are needed.
constexpr Size kUnaryAhead = 64;

// The nodes' visits, for kLabels labels (0: L known only at run time).
struct VisitNodes {
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run(const DenseView& unary, const CscView& weights,
                                      double* labels, double* c) {
    const Size nodeCount = weights.cols;
    const Size labelCount = kLabels != 0 ? kLabels : unary.cols;
    const double labelLimit = mslabel::label_limit(labelCount);
    // The views' fields as locals: the stores into the cost buffer could otherwise alias
    // them, and the compiler would read them again for every neighbour.
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    // The cost index of node i-1's new label, kept in a register. Nodes are visited in index
    // order, so a neighbour i-1 carries the label chosen just before: taking it from here
    // spares the wait for that label's store, reload and conversion, the longest chain of
    // dependent steps from one node to the next. It is always one of the L labels.
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        if (i % 8 == 0 && nodeCount - i > kUnaryAhead) {
            const double* ahead = unaryData + (i + kUnaryAhead);
            MSLABEL_UNROLL
            for (Size a = 0; a < labelCount; ++a) mslabel::prefetch(ahead + a * nodeCount);
        }
        const double* unaryRow = unaryData + i;
        MSLABEL_UNROLL
        for (Size a = 0; a < labelCount; ++a) c[a] = unaryRow[a * nodeCount];
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size k = rowIndices[p];
            Size b = previous;
            if (k + 1 != i) {
                if (k == i || !mslabel::neighbour_label_index(labels[k], labelLimit, b)) continue;
            }
            c[b] = c[b] - weight[p];
        }
        previous = mslabel::least_cost_index(c, labelCount);
        labels[i] = static_cast<double>(previous + 1);
    }
}
};

// Visits the nodes in index order. The local cost of label a at node i is U(i, a) less the
// weights W(k, i) of the neighbours k that hold label a at that moment; node i takes the
// lowest label of least cost, written at once into `labels`, so that later nodes see it.
// The costs start from U's row i and the weights are subtracted in W's storage order.
// With no labels (L = 0) there is no cost to compare and every node takes label 1; U then
// holds no data, and no position of it is formed.
MSLABEL_WIDE_CLONES
void sweep(const DenseView& unary, const CscView& weights, double* labels) {
    const Size labelCount = unary.cols;
    if (labelCount == 0) {
        for (Size i = 0; i < weights.cols; ++i) labels[i] = 1.0;
        return;
    }
    const auto cost = mslabel::scratch_buffer<double>(labelCount);
    double* const c = cost.data();
    mslabel::with_fixed_label_count<VisitNodes>(labelCount, unary, weights, labels, c);
}

}  // namespace
}  // namespace mslabel::uniform_label_sweep

#endif
