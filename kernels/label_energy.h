// The energy of a labelling, over the views of kernels/views.h (no host types):
//   E = sum_i U(i, l_i) + sum over stored W(i,j), i < j, of W(i,j) * pair(l_i, l_j)
// with pair = [l_i ~= l_j] (Potts) or V(l_i, l_j). Each pair is read once, from the entry
// above the diagonal, so the sum is that of the formula for a symmetric W.
#ifndef MSLABEL_KERNELS_LABEL_ENERGY_H
#define MSLABEL_KERNELS_LABEL_ENERGY_H

#include "exact_arithmetic.h"

#include <cstdint>

#include "views.h"

namespace mslabel {
namespace kernels {

// N nodes, L labels; `labels` holds N whole numbers from 1 to L. `costs` is N-by-L (one row
// per node) when `pairCosts` is null (Potts), L-by-N (one column per node) otherwise, and
// `pairCosts` is then L-by-L, V(a, b) at a + b * L with a the row node's label. W is N-by-N
// in compressed columns. The unary sum runs over the nodes in index order and the pair sum
// over the columns in order, each column's entries in stored order; the two are added last,
// each product rounded before it is added.
//
// One pass over the nodes makes both sums (the unary one of node j as column j is read), so
// the labels are read once. Under Potts an entry adds its weight, or +0.0 for equal labels:
// the sum starts at +0.0 and so is never -0.0, and adding +0.0 leaves any other value as it
// is, so the sum is that of adding the unequal pairs alone, without a branch on the labels.
// Each node's cost at its label lies in a column chosen by the label (or a row of U's
// transpose), where the hardware cannot foresee it: it is asked for kCostsAhead nodes ahead.
constexpr std::uint64_t kCostsAhead = 32;

inline double label_energy(const DenseView& costView, const DenseView* pairCostView,
                           const CscView& w, const NumberView& labelView) {
    const std::uint64_t nodeCount = labelView.count;
    const std::uint64_t labelCount = pairCostView ? costView.rows : costView.cols;
    const double* const costs = costView.data;
    const double* const pairCosts = pairCostView ? pairCostView->data : nullptr;
    const Index* const colStarts = w.colStarts;
    const Index* const rowIndices = w.rowIndices;
    const double* const weights = w.values;
    const double* const labels = labelView.values;
    double unary = 0.0;
    double pairs = 0.0;
    if (!pairCosts) {
        for (std::uint64_t j = 0; j < nodeCount; ++j) {
            if (j + kCostsAhead < nodeCount) {
                const std::uint64_t ahead = j + kCostsAhead;
                prefetch(costs + ahead + index_from_one(labels[ahead]) * nodeCount);
            }
            const double lj = labels[j];
            unary = unary + costs[j + index_from_one(lj) * nodeCount];
            for (Index k = colStarts[j]; k < colStarts[j + 1]; ++k) {
                const std::uint64_t i = rowIndices[k];
                if (i >= j) continue;
                pairs = pairs + (labels[i] != lj ? weights[k] : 0.0);
            }
        }
        return unary + pairs;
    }
    for (std::uint64_t j = 0; j < nodeCount; ++j) {
        if (j + kCostsAhead < nodeCount) {
            const std::uint64_t ahead = j + kCostsAhead;
            prefetch(costs + index_from_one(labels[ahead]) + ahead * labelCount);
        }
        const std::uint64_t bj = index_from_one(labels[j]);
        unary = unary + costs[bj + j * labelCount];
        const double* pairColumn = pairCosts + bj * labelCount;
        for (Index k = colStarts[j]; k < colStarts[j + 1]; ++k) {
            const std::uint64_t i = rowIndices[k];
            if (i >= j) continue;
            const double product = weights[k] * pairColumn[index_from_one(labels[i])];
            pairs = pairs + product;
        }
    }
    return unary + pairs;
}

}  // namespace kernels
}  // namespace mslabel

#endif
