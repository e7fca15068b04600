// The coarse problem of soft interpolation (maxD > 1): each fine node tied to its maxD
// strongest coarse nodes, the ties normalised to sum 1, and the Galerkin products P'*U and
// P'*W*P. The arithmetic is that of Octave's sparse products, step for step, so that the
// coarse problem is the one the interpreted driver builds, bit for bit:
//   Pt        Nc-by-N, column f: for a coarse node f, 1 at its own coarse number; for any
//             other, W(r, f) at the coarse number of every coarse node r coupled to f by a
//             kept coupling (above 0, equal labels when they are compared), rows ascending
//   thinned   ThinColumns(Pt, maxD): its entries are the interpolation entries
//   P         each entry of a column divided by the column's sum (made in row order from
//             0); a quotient of 0 is dropped
//   strongest the row of a column's greatest entry, the lowest on a tie
//   A = P * T with T the strict upper triangle of W, then S = A * P' (the transpose of P,
//             rows ascending): column i of a product X * Y gathers, for the entries (c, i)
//             of Y in stored order, X(:, c) * Y(c, i), the first product of each row taken
//             as it is and the later ones added to it; rows ascending; zeros dropped
//   Wc        Wc(i, j) = Wc(j, i) = S(i, j) + S(j, i) for i < j (one term when only one
//             is stored)
//   inside    S(c, c)
//   Uc        Potts: Uc(r, a) = sum over fine j ascending of U(j, a) * P(r, j), from 0;
//             with V: the same sums, plus inside(r) * V(a, a), in the layout L-by-Nc
#ifndef MSLABEL_CORE_GALERKIN_H
#define MSLABEL_CORE_GALERKIN_H

#include "kernels/exact_arithmetic.h"

#include <algorithm>
#include <cstdint>

#include "core/buffers.h"
#include "kernels/ThinColumns.h"
#include "kernels/views.h"

namespace mslabel {
namespace core {
// In an anonymous namespace, as the sweeps' kernel it builds on: each module that includes
// the core has its own copy.
namespace {

// The scratch of the Galerkin products, kept by the run and reused by every level.
struct GalerkinScratch {
    OwnedCsc ties;      // Pt
    OwnedCsc thinned;   // ThinColumns(Pt, maxD), then normalised in place: P
    OwnedCsc product;   // A = P * T
    OwnedCsc pt;        // P'
    OwnedCsc s;         // S = A * P'
    OwnedCsc st;        // S'
    Buffer<Size> mark;  // the last column that touched each row, plus one
    Buffer<double> sums;
    Buffer<Index> fill;
};

// What the coarsening needs of a fine level.
struct FineLevel {
    Size labels;
    const double* costs;      // N-by-L (Potts) or L-by-N (with pairCosts)
    const double* pairCosts;  // L-by-L, or null for Potts
    CscView w;                // symmetric, rows ascending
    const double* labelFilter;  // N labels when couplings of unequal labels are dropped, or null
};

namespace galerkin_detail {

// C = X * Y in Octave's order (see the top of this file), with `mark` and `sums` rows of
// scratch. Returns C in `out`.
inline void multiply(const CscView& x, const CscView& y, OwnedCsc& out, Buffer<Size>& markRoom,
                     Buffer<double>& sumRoom) {
    const Size rows = x.rows;
    const Size cols = y.cols;
    Size* const mark = markRoom.room(rows, true);
    double* const sum = sumRoom.room(rows);
    // First the entries, then the values: the room is known only after one pass.
    Size count = 0;
    for (Size i = 0; i < cols; ++i) {
        for (Index p = y.colStarts[i]; p < y.colStarts[i + 1]; ++p) {
            const Size c = y.rowIndices[p];
            for (Index q = x.colStarts[c]; q < x.colStarts[c + 1]; ++q) {
                const Size r = x.rowIndices[q];
                if (mark[r] < i + 1) {
                    mark[r] = i + 1;
                    ++count;
                }
            }
        }
    }
    out.shape(rows, cols, count);
    Index* const starts = out.colStarts.data();
    Index* const rowIndices = out.rowIndices.data();
    double* const values = out.values.data();
    std::fill(mark, mark + rows, Size{0});
    Size s = 0;
    for (Size i = 0; i < cols; ++i) {
        starts[i] = s;
        const Size first = s;
        for (Index p = y.colStarts[i]; p < y.colStarts[i + 1]; ++p) {
            const Size c = y.rowIndices[p];
            const double factor = y.values[p];
            for (Index q = x.colStarts[c]; q < x.colStarts[c + 1]; ++q) {
                const Size r = x.rowIndices[q];
                const double product = factor * x.values[q];
                if (mark[r] < i + 1) {
                    mark[r] = i + 1;
                    rowIndices[s++] = r;
                    sum[r] = product;
                } else {
                    sum[r] = sum[r] + product;
                }
            }
        }
        std::sort(rowIndices + first, rowIndices + s);
        Size kept = first;
        for (Size k = first; k < s; ++k) {
            const Size r = rowIndices[k];
            if (sum[r] == 0.0) continue;
            rowIndices[kept] = r;
            values[kept] = sum[r];
            ++kept;
        }
        s = kept;
    }
    starts[cols] = s;
}

// The transpose of X, rows ascending in every column.
inline void transpose(const CscView& x, OwnedCsc& out, Buffer<Index>& fillRoom) {
    const Size entries = x.colStarts[x.cols];
    out.shape(x.cols, x.rows, entries);
    Index* const starts = out.colStarts.data();
    std::fill(starts, starts + x.rows + 1, Index{0});
    for (Size p = 0; p < entries; ++p) ++starts[x.rowIndices[p] + 1];
    for (Size r = 0; r < x.rows; ++r) starts[r + 1] += starts[r];
    Index* const next = fillRoom.room(x.rows);
    if (x.rows > 0) std::memcpy(next, starts, x.rows * sizeof(Index));
    for (Size j = 0; j < x.cols; ++j) {
        for (Index p = x.colStarts[j]; p < x.colStarts[j + 1]; ++p) {
            const Index at = next[x.rowIndices[p]]++;
            out.rowIndices.data()[at] = j;
            out.values.data()[at] = x.values[p];
        }
    }
}

}  // namespace galerkin_detail

// Builds the interpolation and the coarse problem of a fine level. `coarseNumber` holds
// each fine node's coarse number from 1 (0 for a node that is not coarse); Nc coarse nodes.
// Writes `strongest` (N coarse indices from 0), the coarse costs into `coarseCosts` (room
// for Nc * L) and the coarse couplings into `coarseW`; returns the interpolation entries.
inline Size galerkin_coarse_problem(const FineLevel& fine, const Size* coarseNumber,
                                    Size coarseCount, Size maxD, GalerkinScratch& g,
                                    Size* strongest, double* coarseCosts, OwnedCsc& coarseW) {
    using namespace galerkin_detail;
    const CscView& w = fine.w;
    const Size n = w.cols;
    const Size nc = coarseCount;
    const double* const filter = fine.labelFilter;

    // Pt: every coarse node's column holds itself; every other node's its kept ties.
    Size tieCount = 0;
    for (Size f = 0; f < n; ++f) {
        if (coarseNumber[f] != 0) {
            ++tieCount;
            continue;
        }
        for (Index p = w.colStarts[f]; p < w.colStarts[f + 1]; ++p) {
            const Size r = w.rowIndices[p];
            if (r != f && coarseNumber[r] != 0 && w.values[p] > 0.0 &&
                (filter == nullptr || filter[r] == filter[f])) {
                ++tieCount;
            }
        }
    }
    g.ties.shape(nc, n, tieCount);
    {
        Index* const starts = g.ties.colStarts.data();
        Index* const rows = g.ties.rowIndices.data();
        double* const values = g.ties.values.data();
        Size s = 0;
        for (Size f = 0; f < n; ++f) {
            starts[f] = s;
            if (coarseNumber[f] != 0) {
                rows[s] = coarseNumber[f] - 1;
                values[s] = 1.0;
                ++s;
                continue;
            }
            for (Index p = w.colStarts[f]; p < w.colStarts[f + 1]; ++p) {
                const Size r = w.rowIndices[p];
                if (r != f && coarseNumber[r] != 0 && w.values[p] > 0.0 &&
                    (filter == nullptr || filter[r] == filter[f])) {
                    rows[s] = coarseNumber[r] - 1;
                    values[s] = w.values[p];
                    ++s;
                }
            }
        }
        starts[n] = s;
    }

    // Thinned, then normalised in place (a quotient of 0 dropped).
    const CscView ties = g.ties.view();
    const Size room = ThinColumns::thinned_room(ties, maxD);
    g.thinned.shape(nc, n, room);
    ThinColumns::thin_columns(ties, maxD, g.thinned.result(room));
    const Size entries = g.thinned.colStarts.data()[n];
    {
        Index* const starts = g.thinned.colStarts.data();
        Index* const rows = g.thinned.rowIndices.data();
        double* const values = g.thinned.values.data();
        Size s = 0;
        for (Size f = 0; f < n; ++f) {
            const Size first = starts[f];
            const Size last = starts[f + 1];
            starts[f] = s;
            double total = 0.0;
            for (Size p = first; p < last; ++p) total = total + values[p];
            Size best = 0;
            double bestValue = 0.0;
            bool any = false;
            for (Size p = first; p < last; ++p) {
                const double q = values[p] / total;
                if (q == 0.0) continue;
                if (!any || q > bestValue) {
                    best = rows[p];
                    bestValue = q;
                    any = true;
                }
                rows[s] = rows[p];
                values[s] = q;
                ++s;
            }
            strongest[f] = best;
        }
        starts[n] = s;
    }
    const CscView p = g.thinned.view();

    // A = P * T, T the strict upper triangle of W (the entries of column j above row j).
    {
        // T as a compressed matrix of its own: copies of W's upper entries.
        Size upper = 0;
        for (Size j = 0; j < n; ++j) {
            for (Index q = w.colStarts[j]; q < w.colStarts[j + 1]; ++q) {
                if (w.rowIndices[q] < j) ++upper;
            }
        }
        g.st.shape(n, n, upper);  // g.st holds T until S' is made
        Index* const starts = g.st.colStarts.data();
        Size s = 0;
        for (Size j = 0; j < n; ++j) {
            starts[j] = s;
            for (Index q = w.colStarts[j]; q < w.colStarts[j + 1]; ++q) {
                if (w.rowIndices[q] < j) {
                    g.st.rowIndices.data()[s] = w.rowIndices[q];
                    g.st.values.data()[s] = w.values[q];
                    ++s;
                }
            }
        }
        starts[n] = s;
    }
    multiply(p, g.st.view(), g.product, g.mark, g.sums);
    transpose(p, g.pt, g.fill);
    multiply(g.product.view(), g.pt.view(), g.s, g.mark, g.sums);
    transpose(g.s.view(), g.st, g.fill);

    // Wc from the strict upper parts of S and S', mirrored; inside(c) = S(c, c).
    const CscView s = g.s.view();
    const CscView st = g.st.view();
    double* const inside = g.sums.room(nc, true);
    for (Size c = 0; c < nc; ++c) {
        for (Index q = s.colStarts[c]; q < s.colStarts[c + 1]; ++q) {
            if (s.rowIndices[q] == c) inside[c] = s.values[q];
        }
    }
    // Column j's upper entries: rows i < j of S(:, j) and of S'(:, j) = S(j, :), merged
    // into T, strictly upper triangular.
    Size upperTotal = 0;
    for (Size j = 0; j < nc; ++j) {
        Index a = s.colStarts[j], aEnd = s.colStarts[j + 1];
        Index b = st.colStarts[j], bEnd = st.colStarts[j + 1];
        Size count = 0;
        while (true) {
            const Size ra = (a < aEnd && s.rowIndices[a] < j) ? s.rowIndices[a] : nc;
            const Size rb = (b < bEnd && st.rowIndices[b] < j) ? st.rowIndices[b] : nc;
            if (ra == nc && rb == nc) break;
            ++count;
            if (ra <= rb) ++a;
            if (rb <= ra) ++b;
        }
        upperTotal += count;
    }
    g.ties.shape(nc, nc, upperTotal);
    {
        Index* const starts = g.ties.colStarts.data();
        Index* const rows = g.ties.rowIndices.data();
        double* const values = g.ties.values.data();
        Size at = 0;
        for (Size j = 0; j < nc; ++j) {
            starts[j] = at;
            Index a = s.colStarts[j], aEnd = s.colStarts[j + 1];
            Index b = st.colStarts[j], bEnd = st.colStarts[j + 1];
            while (true) {
                const Size ra = (a < aEnd && s.rowIndices[a] < j) ? s.rowIndices[a] : nc;
                const Size rb = (b < bEnd && st.rowIndices[b] < j) ? st.rowIndices[b] : nc;
                if (ra == nc && rb == nc) break;
                double v;
                if (ra == rb) {
                    v = s.values[a] + st.values[b];
                    ++a;
                    ++b;
                } else if (ra < rb) {
                    v = s.values[a];
                    ++a;
                } else {
                    v = st.values[b];
                    ++b;
                }
                rows[at] = ra < rb ? ra : rb;
                values[at] = v;
                ++at;
            }
        }
        starts[nc] = at;
    }
    // Wc = T + T': column j holds T(:, j) (rows < j), then T(j, i) for the i > j.
    transpose(g.ties.view(), g.st, g.fill);
    coarseW.shape(nc, nc, 2 * upperTotal);
    {
        const CscView t = g.ties.view();
        const CscView tt = g.st.view();
        Index* const starts = coarseW.colStarts.data();
        Index* const rows = coarseW.rowIndices.data();
        double* const values = coarseW.values.data();
        Size at = 0;
        for (Size j = 0; j < nc; ++j) {
            starts[j] = at;
            for (Index q = t.colStarts[j]; q < t.colStarts[j + 1]; ++q) {
                rows[at] = t.rowIndices[q];
                values[at] = t.values[q];
                ++at;
            }
            for (Index q = tt.colStarts[j]; q < tt.colStarts[j + 1]; ++q) {
                rows[at] = tt.rowIndices[q];
                values[at] = tt.values[q];
                ++at;
            }
        }
        starts[nc] = at;
    }

    // The coarse costs: P * U one label at a time, over the fine nodes in order.
    const Size labels = fine.labels;
    std::fill(coarseCosts, coarseCosts + nc * labels, 0.0);
    if (fine.pairCosts == nullptr) {
        for (Size a = 0; a < labels; ++a) {
            const double* u = fine.costs + a * n;
            double* uc = coarseCosts + a * nc;
            for (Size j = 0; j < n; ++j) {
                const double x = u[j];
                for (Index q = p.colStarts[j]; q < p.colStarts[j + 1]; ++q) {
                    const Size r = p.rowIndices[q];
                    uc[r] = uc[r] + x * p.values[q];
                }
            }
        }
    } else {
        for (Size j = 0; j < n; ++j) {
            const double* u = fine.costs + j * labels;
            for (Index q = p.colStarts[j]; q < p.colStarts[j + 1]; ++q) {
                double* uc = coarseCosts + p.rowIndices[q] * labels;
                const double weight = p.values[q];
                for (Size a = 0; a < labels; ++a) uc[a] = uc[a] + u[a] * weight;
            }
        }
        for (Size c = 0; c < nc; ++c) {
            double* uc = coarseCosts + c * labels;
            for (Size a = 0; a < labels; ++a) {
                const double product = inside[c] * fine.pairCosts[a + a * labels];
                uc[a] = uc[a] + product;
            }
        }
    }
    return entries;
}

}  // namespace
}  // namespace core
}  // namespace mslabel

#endif
