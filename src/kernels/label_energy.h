// The energy of a labelling, as a plain function over flat arrays (no host types):
//   E = sum_i U(i, l_i) + sum over stored W(i,j), i < j, of W(i,j) * pair(l_i, l_j)
// with pair = [l_i ~= l_j] (Potts) or V(l_i, l_j). Each pair is read once, from the entry
// above the diagonal, so the sum is that of the formula for a symmetric W.
#ifndef MSLABEL_KERNELS_LABEL_ENERGY_H
#define MSLABEL_KERNELS_LABEL_ENERGY_H

#include "exact_arithmetic.h"

#include <cstdint>

namespace mslabel {
namespace kernels {

// The cost index (label - 1) of a label already tested to be a whole number from 1 to L.
inline std::uint64_t label_slot(double label) { return static_cast<std::uint64_t>(label) - 1; }

// N nodes, L labels; `labels` holds N whole numbers from 1 to L. `costs` is N-by-L (one row
// per node) when `pairCosts` is null (Potts), L-by-N (one column per node) otherwise, and
// `pairCosts` is then L-by-L, V(a, b) at a + b * L with a the row node's label. W is N-by-N
// in compressed columns. The unary sum runs over the nodes in index order and the pair sum
// over the columns in order, each column's entries in stored order; the two are added last,
// each product rounded before it is added.
template <typename Index>
double label_energy(std::uint64_t nodeCount, std::uint64_t labelCount, const double* costs,
                    const double* pairCosts, const Index* colStarts, const Index* rowIndices,
                    const double* weights, const double* labels) {
    double unary = 0.0;
    for (std::uint64_t i = 0; i < nodeCount; ++i) {
        const std::uint64_t a = label_slot(labels[i]);
        unary = unary + (pairCosts ? costs[a + i * labelCount] : costs[i + a * nodeCount]);
    }
    double pairs = 0.0;
    for (std::uint64_t j = 0; j < nodeCount; ++j) {
        const double lj = labels[j];
        for (Index k = colStarts[j]; k < colStarts[j + 1]; ++k) {
            const std::uint64_t i = rowIndices[k];
            if (i >= j) continue;
            if (pairCosts) {
                const double product =
                    weights[k] * pairCosts[label_slot(labels[i]) + label_slot(lj) * labelCount];
                pairs = pairs + product;
            } else if (labels[i] != lj) {
                pairs = pairs + weights[k];
            }
        }
    }
    return unary + pairs;
}

}  // namespace kernels
}  // namespace mslabel

#endif
