// The couplings that drive the choice of coarse nodes, as plain functions over flat arrays
// (no host types): of W's entries, those off the diagonal with a weight above 0 and, when
// labels are given, between nodes of equal label, each divided by its row node's degree.
//   kept(r, p)  = W(r, p) > 0, r ~= p, and l(r) == l(p) when labels are given
//   degree(r)   = sum of the kept entries of column r: those below the diagonal in stored
//                 order first, then those above it (for a symmetric W, the row sum)
//   nC(r, p)    = W(r, p) / degree(r) for every kept entry, unless that quotient is 0
// The order of the degree's sum is that of the pairs r < j first, then i < r, as a sum over
// W's upper triangle in column order lists them.
#ifndef MSLABEL_KERNELS_ANCHOR_COUPLINGS_H
#define MSLABEL_KERNELS_ANCHOR_COUPLINGS_H

#include "exact_arithmetic.h"

#include <cstdint>

namespace mslabel {
namespace kernels {

// Whether the entry of row r in column p, of weight w, is kept. `labels` may be null.
inline bool coupling_kept(std::uint64_t r, std::uint64_t p, double w, const double* labels) {
    return r != p && w > 0.0 && (!labels || labels[r] == labels[p]);
}

// Fills degree[r * Stride] for r in [0, N) (scratch of N doubles, any contents, with Stride 1).
template <std::uint64_t Stride = 1, typename Index>
void coupling_degrees(std::uint64_t nodeCount, const Index* colStarts, const Index* rowIndices,
                      const double* weights, const double* labels, double* degree) {
    for (std::uint64_t r = 0; r < nodeCount; ++r) {
        double sum = 0.0;
        for (int above = 0; above < 2; ++above) {
            for (Index k = colStarts[r]; k < colStarts[r + 1]; ++k) {
                const std::uint64_t i = rowIndices[k];
                if ((i < r) != (above == 1) || !coupling_kept(i, r, weights[k], labels)) continue;
                sum = sum + weights[k];
            }
        }
        degree[r * Stride] = sum;
    }
}

// The number of entries of nC.
template <typename Index>
std::uint64_t anchor_coupling_count(std::uint64_t nodeCount, const Index* colStarts,
                                    const Index* rowIndices, const double* weights,
                                    const double* labels, const double* degree) {
    std::uint64_t count = 0;
    for (std::uint64_t p = 0; p < nodeCount; ++p) {
        for (Index k = colStarts[p]; k < colStarts[p + 1]; ++k) {
            const std::uint64_t r = rowIndices[k];
            if (coupling_kept(r, p, weights[k], labels) && weights[k] / degree[r] != 0.0) ++count;
        }
    }
    return count;
}

// Writes nC, column by column in W's stored row order, into arrays with room for
// anchor_coupling_count entries.
template <typename Index>
void anchor_couplings(std::uint64_t nodeCount, const Index* colStarts, const Index* rowIndices,
                      const double* weights, const double* labels, const double* degree,
                      Index* outColStarts, Index* outRowIndices, double* outValues) {
    std::uint64_t s = 0;
    for (std::uint64_t p = 0; p < nodeCount; ++p) {
        outColStarts[p] = s;
        for (Index k = colStarts[p]; k < colStarts[p + 1]; ++k) {
            const std::uint64_t r = rowIndices[k];
            if (!coupling_kept(r, p, weights[k], labels)) continue;
            const double x = weights[k] / degree[r];
            if (x == 0.0) continue;
            outRowIndices[s] = r;
            outValues[s] = x;
            ++s;
        }
    }
    outColStarts[nodeCount] = s;
}

}  // namespace kernels
}  // namespace mslabel

#endif
