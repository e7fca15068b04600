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

#include "exact_arithmetic.h"

#include <cstring>

#include "label_sweep.h"
#include "views.h"

namespace mslabel::matrix_label_sweep {
namespace {

// The nodes' visits, for kLabels labels (0: L known only at run time), the costs in
// vector registers for a fixed count and in `cost` (L doubles rounded up to whole vectors)
// otherwise. For each neighbour every cost gets w * V(k, b) + cost[k], the product rounded to
// a double before it is added; a vector lane does the same two roundings, so the results are
// those of the plain loop bit for bit.
//
// Node i waits for node i-1's label (held in a register, see uniform_label_sweep) only where
// i-1's entry stands in W's column: the products of the other neighbours do not depend on
// it, and the processor forms them ahead; the wait is one product, the additions after it
// and the choice.
struct VisitNodes {
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run(const DenseView& unary, const DenseView& pair,
                                      const CscView& weights, double* labels, double* cost) {
#if MSLABEL_VECTOR_EXTENSIONS()
    if constexpr (kLabels != 0) {
        run_in_registers<kLabels>(unary, pair, weights, labels);
    } else {
        run_in_memory(unary, pair, weights, labels, cost);
    }
#else
    run_plain(unary, pair, weights, labels, cost);
#endif
}

#if MSLABEL_VECTOR_EXTENSIONS()
// Lanes 4q to 4q+3 of a column of `count` doubles, `past` in the lanes past its end (read
// lane by lane there, so that nothing beyond the column is read).
MSLABEL_ALWAYS_INLINE static mslabel::Lanes lanes_of(const double* column, Size q, Size count,
                                                     double past) {
    mslabel::Lanes x;
    if (4 * q + 4 <= count) {
        std::memcpy(&x, column + 4 * q, sizeof x);
    } else {
        const double* c = column + 4 * q;
        const Size left = count - 4 * q;
        x = mslabel::all_lanes(past);
        x[0] = c[0];
        if (left > 1) x[1] = c[1];
        if (left > 2) x[2] = c[2];
    }
    return x;
}

// A fixed count of labels: the costs in kLabels / 4 vector registers (rounded up). The
// lanes past the last label start at +Inf and get V's missing rows as 0.0: they stay +Inf or
// become NaN, read as +Inf, and are never chosen. The choice as in uniform_label_sweep:
// label 1's NaN read as -Inf, any other NaN as +Inf, then the lowest label at the least.
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run_in_registers(const DenseView& unary, const DenseView& pair,
                                                   const CscView& weights, double* labels) {
    using mslabel::Lanes;
    using mslabel::LaneMask;
    constexpr Size K = (kLabels + 3) / 4;
    const Size nodeCount = weights.cols;
    const double labelLimit = mslabel::label_limit(kLabels);
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    const double* const pairData = pair.data;
    Lanes nanValue[K];
    MSLABEL_UNROLL
    for (Size q = 0; q < K; ++q) nanValue[q] = mslabel::all_lanes(HUGE_VAL);
    nanValue[0][0] = -HUGE_VAL;
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        Lanes c[K];
        MSLABEL_UNROLL
        for (Size q = 0; q < K; ++q) c[q] = lanes_of(unaryData + i * kLabels, q, kLabels, HUGE_VAL);
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size j = rowIndices[p];
            Size b = previous;
            if (j + 1 != i) {
                if (j == i || !mslabel::neighbour_label_index(labels[j], labelLimit, b)) continue;
            }
            // The neighbour's label selects V's column; its rows run over this node's labels.
            const double* v = pairData + b * kLabels;
            const Lanes w = mslabel::all_lanes(weight[p]);
            MSLABEL_UNROLL
            for (Size q = 0; q < K; ++q) {
                const Lanes product = w * lanes_of(v, q, kLabels, 0.0);
                c[q] = product + c[q];
            }
        }
        LaneMask atLeast[K];
        MSLABEL_UNROLL
        for (Size q = 0; q < K; ++q) c[q] = mslabel::without_nan(c[q], nanValue[q]);
        const Lanes least = mslabel::least_of(c);
        MSLABEL_UNROLL
        for (Size q = 0; q < K; ++q) atLeast[q] = c[q] == least;
        previous = static_cast<Size>(__builtin_ctzll(mslabel::lane_bits(atLeast)));
        labels[i] = static_cast<double>(previous + 1);
    }
}

// Any count of labels (here at least 17): the costs in `cost` as whole vectors, each
// written and read back as a whole vector; the lanes past the last label as above.
MSLABEL_ALWAYS_INLINE static void run_in_memory(const DenseView& unary, const DenseView& pair,
                                                const CscView& weights, double* labels,
                                                double* cost) {
    using mslabel::Lanes;
    const Size nodeCount = weights.cols;
    const Size labelCount = unary.rows;
    const Size vectors = (labelCount + 3) / 4;
    const double labelLimit = mslabel::label_limit(labelCount);
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    const double* const pairData = pair.data;
    const Lanes firstNanValue = {-HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        for (Size q = 0; q < vectors; ++q) {
            const Lanes x = lanes_of(unaryData + i * labelCount, q, labelCount, HUGE_VAL);
            std::memcpy(cost + 4 * q, &x, sizeof x);
        }
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size j = rowIndices[p];
            Size b = previous;
            if (j + 1 != i) {
                if (j == i || !mslabel::neighbour_label_index(labels[j], labelLimit, b)) continue;
            }
            const double* v = pairData + b * labelCount;
            const Lanes w = mslabel::all_lanes(weight[p]);
            for (Size q = 0; q < vectors; ++q) {
                Lanes x;
                std::memcpy(&x, cost + 4 * q, sizeof x);
                const Lanes product = w * lanes_of(v, q, labelCount, 0.0);
                x = product + x;
                std::memcpy(cost + 4 * q, &x, sizeof x);
            }
        }
        double least;
        mslabel::best_of_vectors(cost, vectors, firstNanValue, least, previous);
        labels[i] = static_cast<double>(previous + 1);
    }
}
#else
// Without vectors: the costs in `cost`, one label at a time.
static void run_plain(const DenseView& unary, const DenseView& pair, const CscView& weights,
                      double* labels, double* cost) {
    const Size nodeCount = weights.cols;
    const Size labelCount = unary.rows;
    const double labelLimit = mslabel::label_limit(labelCount);
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    const double* const pairData = pair.data;
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        std::memcpy(cost, unaryData + i * labelCount, labelCount * sizeof(double));
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size j = rowIndices[p];
            Size b = previous;
            if (j + 1 != i) {
                if (j == i || !mslabel::neighbour_label_index(labels[j], labelLimit, b)) continue;
            }
            const double* v = pairData + b * labelCount;
            const double w = weight[p];
            for (Size k = 0; k < labelCount; ++k) cost[k] = w * v[k] + cost[k];
        }
        previous = mslabel::least_cost_index(cost, labelCount);
        labels[i] = static_cast<double>(previous + 1);
    }
}
#endif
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
    // Rounded up to whole vectors of four.
    const auto cost = mslabel::scratch_buffer<double>(labelCount + (4 - labelCount % 4) % 4);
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
