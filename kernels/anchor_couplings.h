// The couplings that drive the choice of coarse nodes, over the views of kernels/views.h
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

#include "views.h"

namespace mslabel {
namespace kernels {

// Whether the entry of row r in column p, of weight w, is kept. `labels` may be null.
inline bool coupling_kept(std::uint64_t r, std::uint64_t p, double w, const double* labels) {
    return r != p && w > 0.0 && (!labels || labels[r] == labels[p]);
}

// Fills degree[r * Stride] for r in [begin, end) (by default [0, N)): with Stride 2 the
// degrees may lie between other values, as anchors_from_couplings keeps them. `labels`
// may be null. Each degree is its column's alone, so ranges may be filled apart.
template <std::uint64_t Stride>
void coupling_degrees(const CscView& w, const double* labels, double* degree, std::uint64_t begin = 0,
                      std::uint64_t end = ~std::uint64_t{0}) {
    const Index* const colStarts = w.colStarts;
    const Index* const rowIndices = w.rowIndices;
    const double* const weights = w.values;
    if (end > w.cols) end = w.cols;
    for (std::uint64_t r = begin; r < end; ++r) {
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

// nC in two steps, since its room is known only after a pass over W: the constructor
// makes the degrees and counts the entries (and keeps the views, which must outlive the
// object), room() tells the count, and write(out) writes nC, column by column in W's
// stored row order, into a result with that room. `labels` holds no values when every
// coupling is kept.
class AnchorCouplings {
public:
    AnchorCouplings(const CscView& w, const NumberView& labels)
        : w_(w), labels_(labels.values), degree_(w.cols) {
        coupling_degrees<1>(w, labels_, degree_.data());
        const Index* const colStarts = w.colStarts;
        const Index* const rowIndices = w.rowIndices;
        const double* const weights = w.values;
        const double* const labelValues = labels_;
        const double* const degree = degree_.data();
        std::uint64_t count = 0;
        for (std::uint64_t p = 0; p < w.cols; ++p) {
            for (Index k = colStarts[p]; k < colStarts[p + 1]; ++k) {
                const std::uint64_t r = rowIndices[k];
                if (coupling_kept(r, p, weights[k], labelValues) && weights[k] / degree[r] != 0.0) ++count;
            }
        }
        room_ = count;
    }

    std::uint64_t room() const { return room_; }

    void write(const CscResult& out) const {
        const Index* const colStarts = w_.colStarts;
        const Index* const rowIndices = w_.rowIndices;
        const double* const weights = w_.values;
        const double* const labels = labels_;
        const double* const degree = degree_.data();
        Index* const outColStarts = out.colStarts;
        Index* const outRowIndices = out.rowIndices;
        double* const outValues = out.values;
        const std::uint64_t nodeCount = w_.cols;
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

private:
    CscView w_;
    const double* labels_;
    ScratchBuffer<double> degree_;
    std::uint64_t room_ = 0;
};

}  // namespace kernels
}  // namespace mslabel

#endif
