// The kernel of ThinColumns(P, maxD): keeps, in every column of a sparse matrix, at most k
// of its stored entries, those of greatest value (compared with their sign), over the views
// of kernels/views.h (no host).
//
//   thinned_room(p, k)     the room the result needs: the sum over columns of min(n_j, k).
//   thin_columns(p, k, out) writes the thinned columns of p into out (p.rows by p.cols,
//                          room for thinned_room(p, k) entries): min(n_j, k) entries of each
//                          column j, rows and values unchanged bit for bit. A column of k
//                          entries or fewer is copied in p's stored order; the entries kept
//                          from a longer column are written in ascending row order, as the
//                          hosts require of a sparse matrix.
#ifndef MSLABEL_KERNELS_THINCOLUMNS_H
#define MSLABEL_KERNELS_THINCOLUMNS_H

#include "exact_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "views.h"

namespace mslabel::ThinColumns {
namespace {

// One entry of a column under selection: its row and its value, as P stores them. Values
// are compared as IEEE doubles, with a strict < (false with a NaN on either side).
struct ValIndPair {
    Index ind;
    double value;
};

// Places x into the heap heap[0 .. len), whose top holds the least value kept, from a hole
// at position h. The hole is first carried down to a leaf, always into the lesser child
// (the right one unless the left is strictly less), and x then moves up from there while
// it is strictly less than its parent. The children of position h are 2h + 1 and 2h + 2.
void sift(ValIndPair* heap, Size h, Size len, ValIndPair x) {
    const Size top = h;
    Size c = 2 * h + 2;
    while (c < len) {
        if (heap[c - 1].value < heap[c].value) --c;
        heap[h] = heap[c];
        h = c;
        c = 2 * c + 2;
    }
    if (c == len) {
        heap[h] = heap[c - 1];
        h = c - 1;
    }
    while (h > top) {
        const Size p = (h - 1) / 2;
        if (!(x.value < heap[p].value)) break;
        heap[h] = heap[p];
        h = p;
    }
    heap[h] = x;
}

// Leaves in heap[0 .. k) the k entries of greatest value among the n entries of a column of
// P, 1 <= k < n, as a heap whose top holds the least value kept. The first k entries are
// made a heap; each later entry enters, in order, only when its value is strictly greater
// than the top's (so an entry tied with the top, or compared with a NaN, stays out), and
// the top leaves. The entries are read straight from P's arrays, so only those that enter
// the heap are moved.
void select_greatest(const Index* rows, const double* values, Size n, Size k, ValIndPair* heap) {
    for (Size i = 0; i < k; ++i) heap[i] = {rows[i], values[i]};
    if (k >= 2) {
        for (Size h = (k - 2) / 2 + 1; h-- > 0;) sift(heap, h, k, heap[h]);
    }
    for (Size i = k; i < n; ++i) {
        if (heap[0].value < values[i]) sift(heap, 0, k, {rows[i], values[i]});
    }
}

// When a column of n > k entries holds no NaN, the heap steps keep k entries of greatest
// value; when moreover its k-th greatest value (the cut) is strictly greater than its
// (k+1)-th, those k entries are the only ones there are: the entries of value at least
// the cut. Finding the cut is far cheaper than the heap steps, whose comparisons on random
// data are unpredictable branches. Each finder below gives false when the column holds a
// NaN or a tie at the cut, which only the heap steps decide.

// The cut when k, or the number n - k of entries dropped, is small (kSmallCut or less):
// the K + 1 values at one end of the column are kept in order in registers, and each entry
// is passed along them by compare-exchanges (a maximum and a minimum each), so that no
// branch depends on the values. For the greatest (K = k) the cut is the K-th greatest and
// must exceed the (K+1)-th; for the least (K = n - k dropped) the cut is the (K+1)-th least
// and must exceed the K-th, the greatest of those dropped.
constexpr Size kSmallCut = 7;

template <Size K, bool kGreatest>
bool find_small_cut(const double* values, Size n, double& cut) {
    double end[K + 1];
    for (Size j = 0; j <= K; ++j) end[j] = kGreatest ? -HUGE_VAL : HUGE_VAL;
    bool nan = false;
    for (Size i = 0; i < n; ++i) {
        double x = values[i];
        nan |= std::isnan(x);
        // Unrolled, so that end[] stays in registers; maximum and minimum instructions,
        // not branches (no NaN reaches a result that is used).
#if defined(__GNUC__)
#pragma GCC unroll 8
#endif
        for (Size j = 0; j <= K; ++j) {
            const double t = end[j];
            end[j] = kGreatest ? std::max(t, x) : std::min(t, x);
            x = kGreatest ? std::min(t, x) : std::max(t, x);
        }
    }
    if (kGreatest) {
        cut = end[K - 1];
        return !nan && cut > end[K];
    }
    cut = end[K];
    return !nan && cut > end[K - 1];
}

// One case for each count from 1 to kSmallCut, which the caller's tests guarantee; any
// other count would find no cut, and leave the column to the heap steps.
static_assert(kSmallCut == 7, "find_cut_by_registers has one case for each count up to kSmallCut");

template <bool kGreatest>
bool find_cut_by_registers(const double* values, Size n, Size count, double& cut) {
    switch (count) {
        case 1: return find_small_cut<1, kGreatest>(values, n, cut);
        case 2: return find_small_cut<2, kGreatest>(values, n, cut);
        case 3: return find_small_cut<3, kGreatest>(values, n, cut);
        case 4: return find_small_cut<4, kGreatest>(values, n, cut);
        case 5: return find_small_cut<5, kGreatest>(values, n, cut);
        case 6: return find_small_cut<6, kGreatest>(values, n, cut);
        case 7: return find_small_cut<7, kGreatest>(values, n, cut);
        default: return false;
    }
}

// The cut for a larger k and more entries dropped: a selection (partition) of the column's
// values in `pairs` (room for n), in time proportional to n.
bool find_cut_by_selection(const Index* rows, const double* values, Size n, Size k,
                           ValIndPair* pairs, double& cut) {
    for (Size i = 0; i < n; ++i) {
        if (std::isnan(values[i])) return false;
        pairs[i] = {rows[i], values[i]};
    }
    // The k-th greatest value at position k - 1, the greater ones before it.
    std::nth_element(pairs, pairs + (k - 1), pairs + n,
                     [](const ValIndPair& a, const ValIndPair& b) { return b.value < a.value; });
    double next = pairs[k].value;  // the greatest of those after it, the (k+1)-th
    for (Size i = k + 1; i < n; ++i) next = std::max(next, pairs[i].value);
    cut = pairs[k - 1].value;
    return next < cut;
}

// Gathers into pairs[0 .. k) the k entries of value at least `cut`, in stored order: every
// entry is written at the next free place, which advances only for those kept, so no
// branch depends on the values. At most k entries are kept and `pairs` has room for n > k,
// so every write stays inside it.
void gather_above_cut(const Index* rows, const double* values, Size n, double cut,
                      ValIndPair* pairs) {
    Size s = 0;
    for (Size i = 0; i < n; ++i) {
        pairs[s] = {rows[i], values[i]};
        s += values[i] >= cut ? 1 : 0;
    }
}

// Whether the rows of pairs[0 .. k) ascend.
bool rows_ascend(const ValIndPair* pairs, Size k) {
    for (Size i = 1; i < k; ++i) {
        if (pairs[i].ind < pairs[i - 1].ind) return false;
    }
    return true;
}

bool by_row(const ValIndPair& a, const ValIndPair& b) { return a.ind < b.ind; }

// The room the result needs: the sum over the columns of min(n_j, k). It never exceeds the
// number of entries of P, so it cannot wrap around.
Size thinned_room(const CscView& p, Size k) {
    Size room = 0;
    for (Size j = 0; j < p.cols; ++j) room += std::min<Size>(p.colStarts[j + 1] - p.colStarts[j], k);
    return room;
}

// Writes the thinned columns of P into `out`, which has room for thinned_room(p, k)
// entries. A column of at most k entries is copied as stored. From a longer one the k
// entries of greatest value are kept (which of several tied entries survive is decided by
// the heap steps alone) and written in ascending row order. One buffer, sized for the
// longest column that needs it, serves every column; none is needed when k is 0.
void thin_columns(const CscView& p, Size k, const CscResult& out) {
    Size longest = 0;
    for (Size j = 0; j < p.cols; ++j) {
        const Size n = p.colStarts[j + 1] - p.colStarts[j];
        if (k > 0 && n > k) longest = std::max(longest, n);
    }
    const auto buffer = mslabel::scratch_buffer<ValIndPair>(longest);
    ValIndPair* const pairs = buffer.data();

    Size s = 0;
    for (Size j = 0; j < p.cols; ++j) {
        const Size first = p.colStarts[j];
        const Size n = p.colStarts[j + 1] - first;
        out.colStarts[j] = s;
        if (n == 0 || k == 0) continue;
        const Index* const rows = p.rowIndices + first;
        const double* const values = p.values + first;
        Index* const outRows = out.rowIndices + s;
        double* const outValues = out.values + s;
        if (n <= k) {
            std::memcpy(outRows, rows, n * sizeof(Index));
            std::memcpy(outValues, values, n * sizeof(double));
            s += n;
            continue;
        }
        s += k;
        double cut = 0.0;
        const bool unique =
            k <= kSmallCut       ? find_cut_by_registers<true>(values, n, k, cut)
            : n - k <= kSmallCut ? find_cut_by_registers<false>(values, n, n - k, cut)
                                 : find_cut_by_selection(rows, values, n, k, pairs, cut);
        if (unique) {
            gather_above_cut(rows, values, n, cut, pairs);
        } else {
            select_greatest(rows, values, n, k, pairs);
        }
        // The kept entries by row: a sort of the k, in place of the heap's ordering phase,
        // and none when they already are (gathered in stored order from ascending rows).
        if (!(unique && rows_ascend(pairs, k))) std::sort(pairs, pairs + k, by_row);
        for (Size i = 0; i < k; ++i) {
            outRows[i] = pairs[i].ind;
            outValues[i] = pairs[i].value;
        }
    }
    out.colStarts[p.cols] = s;
}

}  // namespace
}  // namespace mslabel::ThinColumns

#endif
