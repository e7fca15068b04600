// The kernel of matrix_label_sweep(U, V, W, l): one in-place sweep of iterated conditional
// modes under a general label-by-label pair cost, over the views of kernels/views.h (no
// host).
//
//   unary    L-by-N: column i holds node i's unary costs, one row per label.
//   pair     L-by-L: entry (a, b) is the pair cost of label a at the node being updated
//            when a neighbour holds label b.
//   weights  N-by-N: entry (j, i), j != i, couples neighbour j to node i.
//   labels   N labels, counted from 1: read before the sweep, written during it.
//
// sweep(unary, pair, weights, labels) with N = weights.cols = weights.rows = unary.cols and
// L = unary.rows = pair.rows = pair.cols.
#ifndef MSLABEL_KERNELS_MATRIX_LABEL_SWEEP_H
#define MSLABEL_KERNELS_MATRIX_LABEL_SWEEP_H

#include <cstring>

#include "label_sweep.h"
#include "views.h"

namespace mslabel::matrix_label_sweep {
namespace {

// cost[k] = w * column[k] + cost[k] for k from 0 to L-1, each product rounded to a double
// before it is added. Four labels at a time in vector registers (two SSE2 halves or one
// AVX2 register, as the caller's clone decides): each lane does the same two roundings as
// the plain loop, so the results are the same bit for bit.
MSLABEL_ALWAYS_INLINE void add_scaled_column(double* cost, const double* column, double w, Size labelCount) {
    Size k = 0;
#if defined(__GNUC__)
    typedef double Lanes __attribute__((vector_size(32)));
    const Lanes weight = {w, w, w, w};
    MSLABEL_UNROLL
    for (; labelCount - k >= 4; k += 4) {
        Lanes c, v;
        std::memcpy(&c, cost + k, sizeof c);
        std::memcpy(&v, column + k, sizeof v);
        const Lanes product = weight * v;
        c = product + c;
        std::memcpy(cost + k, &c, sizeof c);
    }
#endif
    MSLABEL_UNROLL
    for (; k < labelCount; ++k) cost[k] = w * column[k] + cost[k];
}

// The nodes' visits, for kLabels labels (0: L known only at run time), with the costs in
// `cost`. For a fixed count the costs are kept in a local array instead, which the compiler
// holds in vector registers for the whole visit: every neighbour then updates registers
// rather than storing the costs and loading them back, a wait on every neighbour that
// would otherwise bound the sweep. The operations and their order are the same.
struct VisitNodes {
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run(const DenseView& unary, const DenseView& pair,
                                      const CscView& weights, double* labels, double* cost) {
    const Size nodeCount = weights.cols;
    const Size labelCount = kLabels != 0 ? kLabels : unary.rows;
    const double labelLimit = mslabel::label_limit(labelCount);
    double local[kLabels != 0 ? kLabels : 1];
    double* const c = kLabels != 0 ? local : cost;
    // The views' fields as locals: the stores into the cost buffer could otherwise alias
    // them, and the compiler would read them again for every neighbour.
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    const double* const pairData = pair.data;
    // The cost index of node i-1's new label, kept in a register (see uniform_label_sweep).
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        std::memcpy(c, unaryData + i * labelCount, labelCount * sizeof(double));
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size j = rowIndices[p];
            Size b = previous;
            if (j + 1 != i) {
                if (j == i || !mslabel::neighbour_label_index(labels[j], labelLimit, b)) continue;
            }
            // The neighbour's label selects V's column; its rows run over this node's labels.
            add_scaled_column(c, pairData + b * labelCount, weight[p], labelCount);
        }
        previous = kLabels != 0 ? mslabel::least_cost_index_of_vectors<kLabels>(c)
                                : mslabel::least_cost_index(c, labelCount);
        labels[i] = static_cast<double>(previous + 1);
    }
}
};

// Visits the nodes in index order. The local cost of label a at node i is U(a, i) plus
// W(j, i) * V(a, b) for every neighbour j that holds label b at that moment; node i takes
// the lowest label of least cost, written at once into `labels`, so that later nodes see
// it. The costs start from U's column i and the neighbours are added in W's storage order,
// each product rounded before it is added. One cost buffer serves every node. With no
// labels (L = 0) every node takes label 1 and U and V, which hold no data, are not touched.
MSLABEL_WIDE_CLONES
void sweep(const DenseView& unary, const DenseView& pair, const CscView& weights,
           double* labels) {
    const Size labelCount = unary.rows;
    const auto cost = mslabel::scratch_buffer<double>(labelCount);
    if (labelCount == 0) {
        for (Size i = 0; i < weights.cols; ++i) labels[i] = 1.0;
        return;
    }
    double* const c = cost.data();
    mslabel::with_fixed_label_count<VisitNodes>(labelCount, unary, pair, weights, labels, c);
}

}  // namespace
}  // namespace mslabel::matrix_label_sweep

#endif
