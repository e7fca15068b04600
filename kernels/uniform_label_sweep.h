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

#include "exact_arithmetic.h"

#include <cstring>

#include "label_sweep.h"
#include "views.h"

namespace mslabel::uniform_label_sweep {
namespace {

// Node i's label without waiting for node i-1's. On the grid, and in most graphs, node i-1
// is a neighbour of node i, and its label is the one chosen just before: the costs cannot
// wait for it, or the time per node becomes the whole chain of a node's steps. So each
// visit forms two sets of costs: `without`, every neighbour but i-1 subtracted, and `with`,
// the same and also i-1's weight subtracted from every label at its place in storage order
// (the cost that label would get if i-1 held it). Once i-1's label p is known, the node's
// costs are `without` but at p, where they are with[p]; the best of `without` is found
// beforehand, and the step that waits for p is one load and two comparisons.
//
// The choice itself: the lowest label at the least cost, a NaN cost never chosen unless it
// is label 1's, which then wins. Reading label 1's NaN as -Inf and every other NaN as +Inf
// keeps every choice (a +Inf is chosen only when label 1's cost is +Inf too, and label 1
// then wins the tie), and leaves costs that compare in order.

// A cost read for the choice: label 1's NaN as -Inf, any other NaN as +Inf.
MSLABEL_ALWAYS_INLINE double ordered(double x, Size a) {
    return x == x ? x : (a == 0 ? -HUGE_VAL : HUGE_VAL);
}

// Whether label a at cost x comes before label b at cost y in the choice.
MSLABEL_ALWAYS_INLINE bool before(double x, Size a, double y, Size b) {
    return (x < y) | ((x == y) & (a < b));
}

// The label of the node, given the least cost of `without` and the lowest label at it, node
// i-1's label `previous` and y = with[previous], read as above. When `previous` is not the
// best label of `without`, the choice is between the two: previous if it comes first. When
// it is, and y is no higher, it stays best. Only when it is and y is higher (a negative
// weight, or a NaN read as +Inf) is the best of the other labels needed: that rare case
// looks for it in `without` (L costs). The common cases are computed with masks rather
// than conditions, which the compiler would turn into branches on random costs.
MSLABEL_ALWAYS_INLINE Size choose(double least, Size label, Size previous, double y,
                                  const double* without, Size labelCount) {
    if ((previous == label) & !(y <= least)) {
        double next = HUGE_VAL;
        Size nextLabel = labelCount;  // none: with one label, label 1 is chosen
        for (Size a = 0; a < labelCount; ++a) {
            const double x = ordered(without[a], a);
            if (a != label && before(x, a, next, nextLabel)) next = x, nextLabel = a;
        }
        return before(y, previous, next, nextLabel) ? previous : nextLabel;
    }
    const Size take = Size{0} - static_cast<Size>(before(y, previous, least, label));
    return (previous & take) | (label & ~take);
}

// The nodes' visits, for kLabels labels (0: L known only at run time). `without` and `with`
// hold L doubles each, rounded up to whole vectors.
struct VisitNodes {
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run(const DenseView& unary, const CscView& weights,
                                      double* labels, double* without, double* with) {
#if MSLABEL_VECTOR_EXTENSIONS()
    if constexpr (kLabels != 0) {
        run_in_registers<kLabels>(unary, weights, labels, without, with);
        return;
    }
#endif
    run_in_memory(unary, weights, labels, without, with);
}

#if MSLABEL_VECTOR_EXTENSIONS()
#if !defined(__clang__)
// GCC 12 warns that the cost vectors may be used before they are set, in the AVX2 clone for
// 16 labels, where every lane is set before any is read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// A fixed count of labels: each set of costs in kLabels / 4 vector registers (rounded up;
// the lanes past the last label hold +Inf and are never chosen). A neighbour's weight is
// subtracted from every lane, the others' share being +0.0, which leaves a cost as it is
// (-0.0 and NaN included). The costs, read for the choice, are stored into `without` and
// `with` for the load of with[previous] and the rare look at `without`.
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run_in_registers(const DenseView& unary, const CscView& weights,
                                                   double* labels, double* without, double* with) {
    using mslabel::Lanes;
    using mslabel::LaneMask;
    constexpr Size K = (kLabels + 3) / 4;
    const Size nodeCount = weights.cols;
    const double labelLimit = mslabel::label_limit(kLabels);
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    LaneMask position[K];  // the label index (label - 1) of each lane
    Lanes nanValue[K];
    MSLABEL_UNROLL
    for (Size q = 0; q < K; ++q) {
        const long long first = static_cast<long long>(4 * q);
        position[q] = LaneMask{first, first + 1, first + 2, first + 3};
        nanValue[q] = mslabel::all_lanes(HUGE_VAL);
    }
    nanValue[0][0] = -HUGE_VAL;
    // The cost index of node i-1's new label, always one of the L labels.
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        const double* unaryRow = unaryData + i;
        const auto cost = [&](Size a) { return a < kLabels ? unaryRow[a * nodeCount] : HUGE_VAL; };
        Lanes c0[K], c1[K];
        MSLABEL_UNROLL
        for (Size q = 0; q < K; ++q) {
            c0[q] = Lanes{cost(4 * q), cost(4 * q + 1), cost(4 * q + 2), cost(4 * q + 3)};
            c1[q] = c0[q];
        }
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size k = rowIndices[p];
            const double w = weight[p];
            if (k + 1 == i) {
                MSLABEL_UNROLL
                for (Size q = 0; q < K; ++q) c1[q] = c1[q] - mslabel::all_lanes(w);
                continue;
            }
            Size b = 0;
            if (k == i || !mslabel::neighbour_label_index(labels[k], labelLimit, b)) continue;
            const long long at = static_cast<long long>(b);
            const LaneMask label = LaneMask{at, at, at, at};
            const LaneMask wBits = reinterpret_cast<LaneMask>(mslabel::all_lanes(w));
            MSLABEL_UNROLL
            for (Size q = 0; q < K; ++q) {
                const Lanes share = reinterpret_cast<Lanes>(wBits & (position[q] == label));
                c0[q] = c0[q] - share;
                c1[q] = c1[q] - share;
            }
        }
        LaneMask atLeast[K];
        MSLABEL_UNROLL
        for (Size q = 0; q < K; ++q) {
            c0[q] = mslabel::without_nan(c0[q], nanValue[q]);
            c1[q] = mslabel::without_nan(c1[q], nanValue[q]);
            std::memcpy(without + 4 * q, &c0[q], sizeof c0[q]);
            std::memcpy(with + 4 * q, &c1[q], sizeof c1[q]);
        }
        const Lanes least = mslabel::least_of(c0);
        MSLABEL_UNROLL
        for (Size q = 0; q < K; ++q) atLeast[q] = c0[q] == least;
        const Size label = static_cast<Size>(__builtin_ctzll(mslabel::lane_bits(atLeast)));
        previous = choose(least[0], label, previous, with[previous], without, kLabels);
        labels[i] = static_cast<double>(previous + 1);
    }
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Any count of labels (here at least 17), the costs in memory as whole vectors, the lanes
// past the last label at +Inf (never chosen). Every write to the costs is a whole vector,
// a neighbour's weight subtracted from its label's vector with +0.0 in the other lanes as
// above: the vectors are then read back as they were stored, with no wait for single
// doubles to reach the cache.
MSLABEL_ALWAYS_INLINE static void run_in_memory(const DenseView& unary, const CscView& weights,
                                                double* labels, double* without, double* with) {
    using mslabel::Lanes;
    using mslabel::LaneMask;
    const Size nodeCount = weights.cols;
    const Size labelCount = unary.cols;
    const Size vectors = (labelCount + 3) / 4;
    const double labelLimit = mslabel::label_limit(labelCount);
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    const Lanes firstNanValue = {-HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
    const LaneMask lanes = {0, 1, 2, 3};
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        const double* u = unaryData + i;
        for (Size q = 0; q < labelCount / 4; ++q, u += 4 * nodeCount) {
            const Lanes x = {u[0], u[nodeCount], u[2 * nodeCount], u[3 * nodeCount]};
            std::memcpy(without + 4 * q, &x, sizeof x);
            std::memcpy(with + 4 * q, &x, sizeof x);
        }
        if (labelCount % 4 != 0) {
            const Size left = labelCount % 4;
            const Lanes x = {u[0], left > 1 ? u[nodeCount] : HUGE_VAL,
                             left > 2 ? u[2 * nodeCount] : HUGE_VAL, HUGE_VAL};
            std::memcpy(without + 4 * (vectors - 1), &x, sizeof x);
            std::memcpy(with + 4 * (vectors - 1), &x, sizeof x);
        }
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size k = rowIndices[p];
            const double w = weight[p];
            if (k + 1 == i) {
                for (Size q = 0; q < vectors; ++q) {
                    Lanes x;
                    std::memcpy(&x, with + 4 * q, sizeof x);
                    x = x - mslabel::all_lanes(w);
                    std::memcpy(with + 4 * q, &x, sizeof x);
                }
                continue;
            }
            Size b = 0;
            if (k == i || !mslabel::neighbour_label_index(labels[k], labelLimit, b)) continue;
            const long long lane = static_cast<long long>(b % 4);
            const Lanes share = reinterpret_cast<Lanes>(
                reinterpret_cast<LaneMask>(mslabel::all_lanes(w)) & (lanes == LaneMask{lane, lane, lane, lane}));
            double* const into[2] = {without + (b - b % 4), with + (b - b % 4)};
            for (double* c : into) {
                Lanes x;
                std::memcpy(&x, c, sizeof x);
                x = x - share;
                std::memcpy(c, &x, sizeof x);
            }
        }
        double least;
        Size label;
        mslabel::best_of_vectors(without, vectors, firstNanValue, least, label);
        previous = choose(least, label, previous, ordered(with[previous], previous), without,
                          labelCount);
        labels[i] = static_cast<double>(previous + 1);
    }
}
#else
// Any count of labels, the costs in memory, taken one by one.
static void run_in_memory(const DenseView& unary, const CscView& weights, double* labels,
                          double* without, double* with) {
    const Size nodeCount = weights.cols;
    const Size labelCount = unary.cols;
    const double labelLimit = mslabel::label_limit(labelCount);
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        const double* unaryRow = unaryData + i;
        for (Size a = 0; a < labelCount; ++a) without[a] = unaryRow[a * nodeCount];
        std::memcpy(with, without, labelCount * sizeof(double));
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size k = rowIndices[p];
            const double w = weight[p];
            if (k + 1 == i) {
                for (Size a = 0; a < labelCount; ++a) with[a] = with[a] - w;
                continue;
            }
            Size b = 0;
            if (k == i || !mslabel::neighbour_label_index(labels[k], labelLimit, b)) continue;
            without[b] = without[b] - w;
            with[b] = with[b] - w;
        }
        double least = ordered(without[0], 0);
        Size label = 0;
        for (Size a = 1; a < labelCount; ++a) {
            const double x = ordered(without[a], a);
            if (x < least) least = x, label = a;
        }
        previous = choose(least, label, previous, ordered(with[previous], previous), without,
                          labelCount);
        labels[i] = static_cast<double>(previous + 1);
    }
}
#endif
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
    // `without` and `with`, each rounded up to whole vectors of four.
    const Size rounded = labelCount + (4 - labelCount % 4) % 4;
    const auto cost = mslabel::scratch_buffer<double>(2 * rounded);
    double* without = cost.data();
    double* with = cost.data() + rounded;
    mslabel::with_fixed_label_count<VisitNodes>(labelCount, unary, weights, labels, without, with);
}

}  // namespace
}  // namespace mslabel::uniform_label_sweep

#endif
