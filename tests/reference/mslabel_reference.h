// The project's one reference for the four routines' results, written from their documented
// rules (the README's "Calling the routines"), not from the kernels: plain loops for the
// sweeps and the anchor pass, and for ThinColumns a stable sort by descending value wherever
// that decides which entries a column keeps. The tests, the fuzz targets and the benchmark's
// baseline all compare with it; the Octave tests stay a second, independent opinion.
//
// Host-free: the inputs are raw arrays with their sizes (column-major dense matrices, and
// sparse ones as column starts, row indices and values), the results plain vectors. Every
// function expects arguments that have passed the routine's tests.
#ifndef MSLABEL_TESTS_REFERENCE_H
#define MSLABEL_TESTS_REFERENCE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace reference {

using Size = std::uint64_t;
using Index = std::size_t;

// A sparse matrix in compressed-sparse-column form, as the hosts store it.
struct Csc {
    Size rows;
    Size cols;
    const Index* colStarts;
    const Index* rowIndices;
    const double* values;
};

// --- The sweeps --------------------------------------------------------------------------

// The cost index (label - 1) of a neighbour's label x among L labels: x names label
// floor(x) when 1 <= x < L + 1; below 1, NaN, and L + 1 or more (+Inf too) name none.
inline bool label_index(double x, Size labelCount, Size& index) {
    if (!(x >= 1.0) || !(x < static_cast<double>(labelCount) + 1.0)) return false;
    index = static_cast<Size>(x) - 1;
    return true;
}

// The label, from 1, of least cost: ties go to the lowest label and a NaN cost is never
// chosen, except that a NaN cost of label 1 keeps label 1. That is: start at label 1 and
// move to a later label only when its cost is strictly less than the best so far. With no
// labels, label 1.
inline double least_cost_label(const std::vector<double>& cost) {
    Size best = 0;
    for (Size a = 1; a < cost.size(); ++a) {
        if (cost[a] < cost[best]) best = a;
    }
    return static_cast<double>(best + 1);
}

// uniform_label_sweep(U, W, l): U N-by-L (row i: node i's costs), W N-by-N. Nodes in index
// order; node i's cost of label a is U(i, a) less W(k, i) for every neighbour k != i holding
// a at that moment, subtracted in W's storage order.
inline std::vector<double> uniform_label_sweep(Size n, Size labelCount, const double* u,
                                               const Csc& w, const double* labelsIn) {
    std::vector<double> labels(labelsIn, labelsIn + n);
    for (Size i = 0; i < n; ++i) {
        std::vector<double> cost(labelCount);
        for (Size a = 0; a < labelCount; ++a) cost[a] = u[i + a * n];
        for (Index p = w.colStarts[i]; p < w.colStarts[i + 1]; ++p) {
            const Size k = w.rowIndices[p];
            Size b = 0;
            if (k == i || !label_index(labels[k], labelCount, b)) continue;
            cost[b] = cost[b] - w.values[p];
        }
        labels[i] = least_cost_label(cost);
    }
    return labels;
}

// matrix_label_sweep(U, V, W, l): U L-by-N (column i: node i's costs), V L-by-L. Node i's
// cost of label a is U(a, i) plus W(j, i) * V(a, b) for every neighbour j != i holding b,
// added in W's storage order, each product rounded before it is added.
inline std::vector<double> matrix_label_sweep(Size n, Size labelCount, const double* u,
                                              const double* v, const Csc& w,
                                              const double* labelsIn) {
    std::vector<double> labels(labelsIn, labelsIn + n);
    for (Size i = 0; i < n; ++i) {
        std::vector<double> cost(labelCount);
        for (Size a = 0; a < labelCount; ++a) cost[a] = u[a + i * labelCount];
        for (Index p = w.colStarts[i]; p < w.colStarts[i + 1]; ++p) {
            const Size j = w.rowIndices[p];
            Size b = 0;
            if (j == i || !label_index(labels[j], labelCount, b)) continue;
            for (Size a = 0; a < labelCount; ++a) {
                const double product = w.values[p] * v[a + b * labelCount];
                cost[a] = cost[a] + product;
            }
        }
        labels[i] = least_cost_label(cost);
    }
    return labels;
}

// --- SelectAnchors -----------------------------------------------------------------------

// The visits of the pass, in order: whether visit i (of node order[i]) takes its node. The
// elements of `order` name nodes 1 to N (a fraction names its whole part). A visited node p
// is taken when beta >= its sum (NaN on either side refuses it); taking it adds column p of
// nC to the sums, in stored order.
inline std::vector<bool> anchor_visits(const Csc& nC, const double* order, double beta) {
    const Size n = nC.cols;
    std::vector<double> sum(n, 0.0);
    std::vector<bool> takes(n, false);
    for (Size i = 0; i < n; ++i) {
        const Size p = static_cast<Size>(order[i]) - 1;
        if (!(beta >= sum[p])) continue;
        takes[i] = true;
        for (Index e = nC.colStarts[p]; e < nC.colStarts[p + 1]; ++e) {
            sum[nC.rowIndices[e]] = sum[nC.rowIndices[e]] + nC.values[e];
        }
    }
    return takes;
}

// The nodes taken: true for every node that some visit takes.
inline std::vector<bool> select_anchors(const Csc& nC, const double* order, double beta) {
    const std::vector<bool> takes = anchor_visits(nC, order, beta);
    std::vector<bool> taken(nC.cols, false);
    for (Size i = 0; i < nC.cols; ++i) {
        if (takes[i]) taken[static_cast<Size>(order[i]) - 1] = true;
    }
    return taken;
}

// --- ThinColumns -------------------------------------------------------------------------

struct Entry {
    Index row;
    double value;
};

// The count k that maxD names (maxD not NaN): truncated toward zero; below 1 keeps nothing;
// 2^64 and above (+Inf too) keep everything.
inline Size count_of(double maxD) {
    if (maxD >= 18446744073709551616.0) return ~Size{0};
    if (!(maxD >= 1.0)) return 0;
    return static_cast<Size>(maxD);
}

// The positions (in stored order) of the k entries a column of n > k entries keeps when it
// holds no NaN and its k-th greatest value is strictly greater than its (k+1)-th: then the
// kept entries are the only k of greatest value, the first k of a stable sort by descending
// value. Returns false (and nothing) when the column holds a NaN or a tie at the cut, which
// only the heap selection decides.
inline bool kept_by_sort(const double* values, Size n, Size k, std::vector<Size>& kept) {
    std::vector<Size> order(n);
    for (Size i = 0; i < n; ++i) {
        if (std::isnan(values[i])) return false;
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [values](Size a, Size b) { return values[a] > values[b]; });
    if (!(values[order[k - 1]] > values[order[k]])) return false;
    kept.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
}

// The positions of the k entries the heap selection keeps of a column of n > k >= 1
// entries, as its documented steps give them. The heap holds the kept entries by position;
// its top (position 0) holds the least value kept, and no entry is greater than either of
// its children (2h + 1 and 2h + 2), comparisons being strict IEEE ones (false with a NaN).
//   Sift x from a hole at h over len places: carry the hole down to a leaf, each time into
//   the right child unless that is strictly greater than the left; then move x up while
//   its parent is greater than x.
//   Build: the first k entries, sifted from (k - 2) / 2 down to 0.
//   Scan: each later entry, in stored order, enters only when strictly greater than the
//   value at the top (so a tie or a NaN never enters), sifted in from the top, which leaves.
inline std::vector<Size> kept_by_heap(const double* values, Size n, Size k) {
    std::vector<Size> heap(k);
    for (Size i = 0; i < k; ++i) heap[i] = i;
    const auto greater = [values](Size a, Size b) { return values[a] > values[b]; };
    const auto sift = [&heap, &greater](Size hole, Size len, Size x) {
        const Size top = hole;
        Size child = 2 * hole + 2;
        while (child < len) {
            if (greater(heap[child], heap[child - 1])) child = child - 1;
            heap[hole] = heap[child];
            hole = child;
            child = 2 * child + 2;
        }
        if (child == len) {
            heap[hole] = heap[child - 1];
            hole = child - 1;
        }
        while (hole > top && greater(heap[(hole - 1) / 2], x)) {
            heap[hole] = heap[(hole - 1) / 2];
            hole = (hole - 1) / 2;
        }
        heap[hole] = x;
    };
    if (k >= 2) {
        for (Size h = (k - 2) / 2 + 1; h-- > 0;) sift(h, k, heap[h]);
    }
    for (Size i = k; i < n; ++i) {
        if (values[i] > values[heap[0]]) sift(0, k, i);
    }
    return heap;
}

// One column of ThinColumns(P, k): a column of at most k entries as stored; of a longer one
// the k entries it keeps (by the stable sort where that decides, else by the heap steps),
// by ascending row.
inline std::vector<Entry> thin_column(const Index* rows, const double* values, Size n, Size k) {
    std::vector<Entry> out;
    if (n <= k) {
        for (Size i = 0; i < n; ++i) out.push_back({rows[i], values[i]});
        return out;
    }
    if (k == 0) return out;
    std::vector<Size> kept;
    if (!kept_by_sort(values, n, k, kept)) kept = kept_by_heap(values, n, k);
    for (Size i : kept) out.push_back({rows[i], values[i]});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.row < b.row; });
    return out;
}

// ThinColumns(P, k) as column starts and entries; its room is the number of entries.
struct Thinned {
    std::vector<Index> colStarts;
    std::vector<Entry> entries;
};

inline Thinned thin_columns(const Csc& p, Size k) {
    Thinned t;
    t.colStarts.push_back(0);
    for (Size j = 0; j < p.cols; ++j) {
        const Index first = p.colStarts[j];
        const std::vector<Entry> column =
            thin_column(p.rowIndices + first, p.values + first, p.colStarts[j + 1] - first, k);
        t.entries.insert(t.entries.end(), column.begin(), column.end());
        t.colStarts.push_back(t.entries.size());
    }
    return t;
}

}  // namespace reference

#endif
