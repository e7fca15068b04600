// The coarse couplings of hard aggregation, the same as kernels::CoarseCouplings makes them
// (aggregate_couplings): coarse column c holds, for each other coarse node r, the sum of the
// weights W(i, j) over the fine nodes j of c (ascending) and their entries i in r (in
// storage order), begun from 0.0; sums of 0 are left out, and the rows ascend. Here in one
// pass over W, on the core's threads: each part of the coarse columns gathers and sums its
// entries above the diagonal (r < c) into a list of its own; the columns' room follows from
// the lists, the entries above the diagonal are copied into place, and those below it are
// their transpose (the coarse couplings are symmetric). The memory is kept from call to call.
//
// The entries above the diagonal are written column by column, rows ascending: the order in
// which label_energy sums the pair costs. Given the coarse labels, make() sums them so as it
// writes them, with label_energy's arithmetic, and the coarse energy needs no pass over the
// coarse couplings of its own.
#ifndef MSLABEL_CORE_COARSE_COUPLINGS_H
#define MSLABEL_CORE_COARSE_COUPLINGS_H

#include "kernels/exact_arithmetic.h"

#include <algorithm>
#include <cstdint>

#include "core/buffers.h"
#include "core/threads.h"
#include "kernels/views.h"

namespace mslabel {
namespace core {
namespace {

class CoarseCouplingMaker {
public:
    // `aggregate` holds each fine node's coarse node, from 0, below `coarseCount`. With
    // `labels` (the coarse labels, from 1), returns label_energy's sum of the pair costs
    // (Potts when `pair` is null, else the L-by-L V), else 0.
    double make(const CscView& w, const Size* aggregate, Size coarseCount, Size threads, OwnedCsc& out,
                const double* labels = nullptr, const double* pair = nullptr, Size L = 0) {
        const Size n = w.cols;
        const Size nc = coarseCount;
        // The fine nodes of each coarse node, ascending.
        Size* const first = firstMember_.room(nc + 1, true);
        Size* const members = members_.room(n);
        for (Size i = 0; i < n; ++i) ++first[aggregate[i] + 1];
        for (Size c = 0; c < nc; ++c) first[c + 1] += first[c];
        Size* const fill = count_.room(nc);
        if (nc > 0) std::copy(first, first + nc, fill);
        for (Size i = 0; i < n; ++i) members[fill[aggregate[i]]++] = i;

        // Each part's entries above the diagonal, column by column, and their count.
        Size* const upper = count_.data();
        for (List<Entry>& list : upper_) list.clear();
        split_work(nc, threads, kLeastPart, [&](Size part, Size begin, Size end) {
            List<Entry>& list = upper_[part];
            for (Size c = begin; c < end; ++c) {
                Size most = 0;
                for (Size q = first[c]; q < first[c + 1]; ++q) {
                    most += w.colStarts[members[q] + 1] - w.colStarts[members[q]];
                }
                Entry* const e = gathered_[part].room(most);
                Size m = 0;
                for (Size q = first[c]; q < first[c + 1]; ++q) {
                    const Size j = members[q];
                    for (Index k = w.colStarts[j]; k < w.colStarts[j + 1]; ++k) {
                        const Size r = aggregate[w.rowIndices[k]];
                        if (r < c) e[m++] = Entry{r, w.values[k]};
                    }
                }
                sort_rows(e, m);
                Size kept = 0;
                for (Size a = 0; a < m;) {
                    const Size r = e[a].row;
                    double sum = 0.0;
                    for (; a < m && e[a].row == r; ++a) sum = sum + e[a].value;
                    if (sum != 0.0) {
                        list.push(Entry{r, sum});
                        ++kept;
                    }
                }
                upper[c] = kept;
            }
        });

        // The room of each column: its entries above the diagonal and those below.
        Size* const next = next_.room(nc, true);  // first the count below, then the next slot
        for (const List<Entry>& list : upper_) {
            for (Size q = 0; q < list.size(); ++q) ++next[list[q].row];
        }
        Size total = 0;
        for (Size c = 0; c < nc; ++c) total += upper[c] + next[c];
        out.shape(nc, nc, total);
        Index* const starts = out.colStarts.data();
        Index* const rows = out.rowIndices.data();
        double* const values = out.values.data();
        Size start = 0;
        for (Size c = 0; c < nc; ++c) {
            starts[c] = start;
            const Size below = next[c];
            next[c] = start + upper[c];
            start += upper[c] + below;
        }
        starts[nc] = start;
        // The parts' lists hold the columns' entries one after another, in column order.
        Size p = 0, q = 0;
        double pairs = 0.0;
        for (Size c = 0; c < nc; ++c) {
            Index at = starts[c];
            const double lc = labels != nullptr ? labels[c] : 0.0;
            const double* const pairColumn = pair != nullptr ? pair + index_from_one(lc) * L : nullptr;
            for (Size t = 0; t < upper[c]; ++t, ++at) {
                while (q == upper_[p].size()) ++p, q = 0;
                const Entry& e = upper_[p][q++];
                rows[at] = e.row;
                values[at] = e.value;
                rows[next[e.row]] = c;
                values[next[e.row]++] = e.value;
                if (pairColumn != nullptr) {
                    const double product = e.value * pairColumn[index_from_one(labels[e.row])];
                    pairs = pairs + product;
                } else if (labels != nullptr) {
                    pairs = pairs + (labels[e.row] != lc ? e.value : 0.0);
                }
            }
        }
        return pairs;
    }

private:
    struct Entry {
        Size row;
        double value;
    };

    // Sorts by row, keeping the order of equal rows (so that each sum is taken in the
    // order of the entries).
    static void sort_rows(Entry* e, Size m) {
        if (m > 32) {
            std::stable_sort(e, e + m, [](const Entry& a, const Entry& b) { return a.row < b.row; });
            return;
        }
        for (Size a = 1; a < m; ++a) {
            const Entry x = e[a];
            Size b = a;
            for (; b > 0 && e[b - 1].row > x.row; --b) e[b] = e[b - 1];
            e[b] = x;
        }
    }

    Buffer<Size> firstMember_;
    Buffer<Size> members_;
    Buffer<Size> count_;
    Buffer<Size> next_;
    List<Entry> upper_[kMostThreads];
    Buffer<Entry> gathered_[kMostThreads];  // one column's entries, per part
};

}  // namespace
}  // namespace core
}  // namespace mslabel

#endif
