// The first fault of a coupling matrix, over the views of kernels/views.h (no host
// types): an entry that is not finite, else a negative entry, else a pair that breaks the
// symmetry. It reads W's compressed columns once, in place: no transposed copy and no list
// of the entries is made, so that testing the couplings of a large graph costs no memory.
#ifndef MSLABEL_KERNELS_COUPLING_FAULT_H
#define MSLABEL_KERNELS_COUPLING_FAULT_H

#include "exact_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "views.h"

namespace mslabel {
namespace kernels {

enum class CouplingFaultKind : int { None = 0, NotFinite = 1, Negative = 2, Asymmetric = 3 };

// A fault and the entry (row, col), counted from 0, that shows it.
struct CouplingFault {
    CouplingFaultKind kind;
    std::uint64_t row;
    std::uint64_t col;
};

// W(row, col) of an N-by-N matrix whose rows ascend in every column: the stored value, or 0
// when the entry is not stored.
inline double coupling_at(const CscView& w, std::uint64_t row, std::uint64_t col) {
    const Index* first = w.rowIndices + w.colStarts[col];
    const Index* last = w.rowIndices + w.colStarts[col + 1];
    const Index* at = std::lower_bound(first, last, static_cast<Index>(row));
    return (at != last && *at == row) ? w.values[at - w.rowIndices] : 0.0;
}

// The faults in their order of precedence, each the first of its kind in column-major
// order (column by column, rows ascending), as a scan of the entries in storage order finds
// them:
//   NotFinite   the first stored entry that is NaN or infinite;
//   Negative    with every entry finite, the first stored entry below 0 (-0 is not);
//   Asymmetric  with every entry finite and none negative, the first (row, col) in
//               column-major order with W(row, col) ~= W(col, row), an entry not stored
//               counting as 0. The set of such entries is symmetric, so its first is the
//               one below the diagonal (row > col) of the first column that has one.
// N nodes; W is N-by-N in compressed columns with the rows of every column ascending, each
// once (the mirror of an entry is found by binary search in its column).
inline CouplingFault coupling_fault(const CscView& w) {
    const std::uint64_t nodeCount = w.cols;
    const Index* const colStarts = w.colStarts;
    const Index* const rowIndices = w.rowIndices;
    const double* const values = w.values;
    CouplingFault negative{CouplingFaultKind::None, 0, 0};
    CouplingFault asymmetric{CouplingFaultKind::None, 0, 0};
    for (std::uint64_t c = 0; c < nodeCount; ++c) {
        for (Index k = colStarts[c]; k < colStarts[c + 1]; ++k) {
            const std::uint64_t r = rowIndices[k];
            const double v = values[k];
            if (!std::isfinite(v)) return {CouplingFaultKind::NotFinite, r, c};
            if (negative.kind != CouplingFaultKind::None) continue;  // it takes precedence
            if (v < 0.0) {
                negative = {CouplingFaultKind::Negative, r, c};
                continue;
            }
            if (r == c) continue;
            // The pair's first entry in column-major order is the one below the diagonal.
            const std::uint64_t low = std::max(r, c), high = std::min(r, c);
            if (asymmetric.kind != CouplingFaultKind::None &&
                (asymmetric.col < high || (asymmetric.col == high && asymmetric.row < low))) {
                continue;  // an earlier pair is already known
            }
            if (coupling_at(w, c, r) != v) {
                asymmetric = {CouplingFaultKind::Asymmetric, low, high};
            }
        }
    }
    return negative.kind != CouplingFaultKind::None ? negative : asymmetric;
}

}  // namespace kernels
}  // namespace mslabel

#endif
