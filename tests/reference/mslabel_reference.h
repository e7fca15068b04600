// The project's one reference for the routines' results, written from their documented
// rules (the README's "Calling the routines" and each routine's help file), not from the
// kernels: plain loops for the sweeps and the anchor pass, and for ThinColumns a stable sort
// by descending value wherever that decides which entries a column keeps; for the driver's
// routines each sum in its documented order, anchors_from_couplings as
// SelectAnchors on anchor_couplings' matrix (the identity its help states), and
// aggregate_couplings as a stable sort of (column, row) records. The tests, the fuzz targets
// and the benchmark's baseline all compare with it; the Octave tests stay a second,
// independent opinion.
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
#include <cstring>
#include <map>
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

// label_sweeps(U, V, W, l0, maxSweeps, start, moved): the one-sweep routine (Potts when
// `v` is null, U then N-by-L; else the matrix form, U L-by-N) called again and again,
//   while sweeps < maxSweeps: next = sweep(l); ++sweeps; changed = next != l; l = next;
//                             if !changed: stop
// and, told apart from it, which of those visits were needed. Node i reads node k when k is
// stored in column i, k != i. In the first sweep node i needs a visit when `start` is null,
// or it is in `start` or in `moved`, or it reads a node in `moved`; in any sweep, when it
// reads a node whose label changed after its own last visit (a clock counts the slots of
// the sweeps). `visits` counts the needed visits, `pending` the nodes that would need one in
// a next sweep (with maxSweeps = 0: the first sweep's). A null `start` or `moved` is [].
//
// Labellings are the same when every label has the same bits (l0 is the labelling after
// sweep 0). With no limit (kNoLimit), the loop stops after the first sweep s whose
// labelling is that after sweep 2^k - 1, the largest such number below s; `period` is then
// s - (2^k - 1). With a limit, once the labelling after sweep s is that after an earlier
// sweep t, every later sweep repeats the one s - t before it (its visits too, from one
// period on); the whole periods left are counted, not swept, and the rest swept: the
// loop's result, however large the limit. Visit counts stop at 2^64 - 1.
struct Sweeps {
    std::vector<double> labels;
    Size sweeps = 0;
    Size visits = 0;
    std::vector<bool> pending;
    Size period = 0;
};

constexpr Size kNoLimit = ~Size{0};

inline std::vector<std::uint64_t> bits_of(const std::vector<double>& labels) {
    std::vector<std::uint64_t> bits(labels.size());
    if (!labels.empty()) std::memcpy(bits.data(), labels.data(), labels.size() * sizeof(double));
    return bits;
}

inline bool same_labelling(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

inline Sweeps label_sweeps(Size n, Size labelCount, const double* u, const double* v,
                           const Csc& w, const double* l0, Size maxSweeps, const bool* start,
                           const bool* moved) {
    // Whether node i reads a node k != i for which `is`(k) holds.
    const auto reads_any = [&w](Size i, const auto& is) {
        for (Index p = w.colStarts[i]; p < w.colStarts[i + 1]; ++p) {
            const Size k = w.rowIndices[p];
            if (k != i && is(k)) return true;
        }
        return false;
    };
    std::vector<bool> first(n, start == nullptr);
    for (Size i = 0; i < n && start != nullptr; ++i) {
        const bool isMoved = moved != nullptr && moved[i];
        first[i] = start[i] || isMoved ||
                   (moved != nullptr && reads_any(i, [moved](Size k) { return moved[k]; }));
    }
    Sweeps r;
    r.labels.assign(l0, l0 + n);
    if (maxSweeps == 0) {
        r.pending = first;
        return r;
    }
    std::vector<Size> visitedAt(n, 0), changedAt(n, 0);
    Size clock = 0;
    const auto needs = [&](Size i) {
        return reads_any(i, [&](Size k) { return changedAt[k] > visitedAt[i]; });
    };
    std::vector<std::vector<double>> after{r.labels};    // the labelling after each sweep
    std::map<std::vector<std::uint64_t>, Size> seen{{bits_of(r.labels), 0}};  // and when
    Size periodEnd = 0, period = 0, visitsThen = 0;      // a period being measured
    bool counted = false;
    while (r.sweeps < maxSweeps) {
        const std::vector<double> next =
            v == nullptr ? uniform_label_sweep(n, labelCount, u, w, r.labels.data())
                         : matrix_label_sweep(n, labelCount, u, v, w, r.labels.data());
        bool changed = false;
        for (Size i = 0; i < n; ++i) {
            ++clock;
            if ((r.sweeps == 0 && first[i]) || needs(i)) {
                r.visits = r.visits == kNoLimit ? kNoLimit : r.visits + 1;
                visitedAt[i] = clock;
            }
            if (next[i] != r.labels[i]) changed = true, changedAt[i] = clock;
        }
        ++r.sweeps;
        r.labels = next;
        if (!changed) break;
        if (maxSweeps == kNoLimit) {
            Size checkpoint = 1;
            while (2 * checkpoint <= r.sweeps) checkpoint *= 2;
            if (same_labelling(r.labels, after[checkpoint - 1])) {
                r.period = r.sweeps - (checkpoint - 1);
                break;
            }
            after.push_back(r.labels);
        } else if (!counted && period == 0) {
            const auto earlier = seen.emplace(bits_of(r.labels), r.sweeps);
            if (!earlier.second) {
                period = r.sweeps - earlier.first->second;
                periodEnd = r.sweeps + period, visitsThen = r.visits;
            }
        } else if (!counted && r.sweeps == periodEnd) {
            const Size periods = (maxSweeps - r.sweeps) / period;
            const Size each = r.visits - visitsThen;
            r.sweeps += periods * period;
            r.visits = each != 0 && periods > (kNoLimit - r.visits) / each ? kNoLimit
                                                                        : r.visits + periods * each;
            counted = true;
        }
    }
    r.pending.assign(n, false);
    for (Size i = 0; i < n; ++i) r.pending[i] = needs(i);
    return r;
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

// --- The driver's routines ---------------------------------------------------------------

// A sparse result: column starts, row indices and values, exactly as many entries as it
// holds.
struct Sparse {
    Size rows = 0;
    Size cols = 0;
    std::vector<Index> colStarts;
    std::vector<Index> rowIndices;
    std::vector<double> values;
    Csc csc() const { return {rows, cols, colStarts.data(), rowIndices.data(), values.data()}; }
};

// A left-to-right sum of terms, starting from 0.
inline double sum_in_order(const std::vector<double>& terms) {
    double sum = 0.0;
    for (double t : terms) sum = sum + t;
    return sum;
}

// label_energy(U, V, W, l): `v` null for Potts (U N-by-L), else V L-by-L (U L-by-N); the
// labels whole numbers from 1 to L. The unary terms U(l_i) in node order and the pair terms
// of the stored entries W(i, j) with i < j, in column order and each column in stored order
// ([l_i ~= l_j] * W(i, j) under Potts, the rounded product W(i, j) * V(l_i, l_j) otherwise),
// each list summed alone; the two sums added last.
inline double label_energy(Size n, Size labelCount, const double* u, const double* v,
                           const Csc& w, const double* labels) {
    const auto slot = [labels](Size i) { return static_cast<Size>(labels[i]) - 1; };
    std::vector<double> unaryTerms, pairTerms;
    for (Size i = 0; i < n; ++i) {
        unaryTerms.push_back(v ? u[slot(i) + i * labelCount] : u[i + slot(i) * n]);
    }
    for (Size j = 0; j < n; ++j) {
        for (Index k = w.colStarts[j]; k < w.colStarts[j + 1]; ++k) {
            const Size i = w.rowIndices[k];
            if (i >= j) continue;  // the diagonal and the lower triangle are not read
            if (!v) {
                if (labels[i] != labels[j]) pairTerms.push_back(w.values[k]);
            } else {
                pairTerms.push_back(w.values[k] * v[slot(i) + slot(j) * labelCount]);
            }
        }
    }
    return sum_in_order(unaryTerms) + sum_in_order(pairTerms);
}

// Whether W's entry (r, p) of weight x is a coupling that counts: off the diagonal, above 0,
// and between nodes of equal label when labels are given (compared as doubles, so that a
// NaN label counts none).
inline bool coupling_counts(Size r, Size p, double x, const double* labels) {
    return r != p && x > 0.0 && (labels == nullptr || labels[r] == labels[p]);
}

// The degree of node r: the sum of the couplings of column r that count, those below the
// diagonal (rows after r) first, then those above it, each group in stored order.
inline double coupling_degree(const Csc& w, Size r, const double* labels) {
    std::vector<double> below, above;
    for (Index k = w.colStarts[r]; k < w.colStarts[r + 1]; ++k) {
        const Size i = w.rowIndices[k];
        if (!coupling_counts(i, r, w.values[k], labels)) continue;
        (i > r ? below : above).push_back(w.values[k]);
    }
    below.insert(below.end(), above.begin(), above.end());
    return sum_in_order(below);
}

// anchor_couplings(W, l): nC(r, p) = W(r, p) / degree(r) for every coupling that counts,
// in W's stored order; a quotient of 0 is not stored. `labels` null for [].
inline Sparse anchor_couplings(const Csc& w, const double* labels) {
    const Size n = w.cols;
    std::vector<double> degree(n);
    for (Size r = 0; r < n; ++r) degree[r] = coupling_degree(w, r, labels);
    Sparse nC;
    nC.rows = n;
    nC.cols = n;
    nC.colStarts.push_back(0);
    for (Size p = 0; p < n; ++p) {
        for (Index k = w.colStarts[p]; k < w.colStarts[p + 1]; ++k) {
            const Size r = w.rowIndices[k];
            if (!coupling_counts(r, p, w.values[k], labels)) continue;
            const double quotient = w.values[k] / degree[r];
            if (quotient == 0.0) continue;
            nC.rowIndices.push_back(r);
            nC.values.push_back(quotient);
        }
        nC.colStarts.push_back(nC.rowIndices.size());
    }
    return nC;
}

// anchors_from_couplings(W, l, ord, beta) = SelectAnchors(anchor_couplings(W, l), ord, beta).
inline std::vector<bool> anchors_from_couplings(const Csc& w, const double* labels,
                                                const double* order, double beta) {
    const Sparse nC = anchor_couplings(w, labels);
    return select_anchors(nC.csc(), order, beta);
}

// assign_to_anchors(W, anchors, l): the anchors numbered 1, 2, ... in node order; an anchor
// gets its own number; any other node p, among the anchors r coupled to it in column p (a
// coupling that counts), those of greatest W(r, p), and of them the lowest number; 0 when
// there is none. `isAnchor` holds N flags, `labels` null for [].
inline std::vector<double> assign_to_anchors(const Csc& w, const unsigned char* isAnchor,
                                             const double* labels) {
    const Size n = w.cols;
    std::vector<double> number(n, 0.0);
    double anchorsSoFar = 0.0;
    for (Size p = 0; p < n; ++p) {
        if (isAnchor[p]) number[p] = ++anchorsSoFar;
    }
    std::vector<double> assigned(n, 0.0);
    for (Size p = 0; p < n; ++p) {
        if (isAnchor[p]) {
            assigned[p] = number[p];
            continue;
        }
        struct Candidate {
            double number, weight;
        };
        std::vector<Candidate> candidates;
        for (Index k = w.colStarts[p]; k < w.colStarts[p + 1]; ++k) {
            const Size r = w.rowIndices[k];
            if (isAnchor[r] && coupling_counts(r, p, w.values[k], labels)) {
                candidates.push_back({number[r], w.values[k]});
            }
        }
        if (candidates.empty()) continue;
        double strongest = candidates[0].weight;  // no NaN: every weight is above 0
        for (const Candidate& c : candidates) strongest = std::max(strongest, c.weight);
        double lowest = anchorsSoFar + 1.0;
        for (const Candidate& c : candidates) {
            if (c.weight == strongest) lowest = std::min(lowest, c.number);
        }
        assigned[p] = lowest;
    }
    return assigned;
}

// aggregate_costs(U, V, W, aggregate, Nc): `v` null for Potts (U N-by-L, the result Nc-by-L),
// else V L-by-L (U L-by-N, the result L-by-Nc), in the result's column-major layout. Each
// coarse cost sums its aggregate's members in node order from 0; under V the rounded product
// V(a, a) * inside(c) is added last, inside(c) being the sum of the entries W(i, j), i < j,
// with both nodes in c, in column order and each column in stored order. Under Potts W is not
// read.
inline std::vector<double> aggregate_costs(Size n, Size labelCount, Size coarseCount,
                                           const double* u, const double* v, const Csc& w,
                                           const double* aggregate) {
    const auto group = [aggregate](Size i) { return static_cast<Size>(aggregate[i]) - 1; };
    const auto cost = [&](Size i, Size a) { return v ? u[a + i * labelCount] : u[i + a * n]; };
    // sums[c * L + a]: label a of aggregate c, its members added as the nodes come.
    std::vector<double> sums(coarseCount * labelCount, 0.0);
    for (Size i = 0; i < n; ++i) {
        for (Size a = 0; a < labelCount; ++a) {
            double& x = sums[group(i) * labelCount + a];
            x = x + cost(i, a);
        }
    }
    std::vector<double> inside(coarseCount, 0.0);  // W is read under V only
    for (Size j = 0; v && j < n; ++j) {
        for (Index k = w.colStarts[j]; k < w.colStarts[j + 1]; ++k) {
            const Size i = w.rowIndices[k];
            if (i < j && group(i) == group(j)) inside[group(j)] = inside[group(j)] + w.values[k];
        }
    }
    std::vector<double> coarse(coarseCount * labelCount);
    for (Size c = 0; c < coarseCount; ++c) {
        for (Size a = 0; a < labelCount; ++a) {
            double x = sums[c * labelCount + a];
            if (v) x = x + inside[c] * v[a + a * labelCount];
            coarse[v ? a + c * labelCount : c + a * coarseCount] = x;
        }
    }
    return coarse;
}

// aggregate_couplings(W, aggregate, Nc): a record (c, r, W(i, j)) for every stored entry of
// W whose row's aggregate r is below its column's aggregate c, listed by column j and then
// in stored order; a stable sort by (c, r) keeps that order within each pair, which is the
// order the sums add in. Each pair's sum, from 0, is stored at (r, c) and (c, r) unless 0.
inline Sparse aggregate_couplings(const Csc& w, const double* aggregate, Size coarseCount) {
    const auto group = [aggregate](Size i) { return static_cast<Size>(aggregate[i]) - 1; };
    struct Record {
        Size col, row;
        double value;
    };
    std::vector<Record> records;
    for (Size j = 0; j < w.cols; ++j) {
        for (Index k = w.colStarts[j]; k < w.colStarts[j + 1]; ++k) {
            const Size r = group(w.rowIndices[k]), c = group(j);
            if (r < c) records.push_back({c, r, w.values[k]});
        }
    }
    const auto byPair = [](const Record& a, const Record& b) {
        return a.col != b.col ? a.col < b.col : a.row < b.row;
    };
    std::stable_sort(records.begin(), records.end(), byPair);
    std::vector<Record> entries;  // both triangles
    for (std::size_t s = 0; s < records.size();) {
        std::vector<double> terms;
        std::size_t e = s;
        for (; e < records.size() && !byPair(records[s], records[e]); ++e) {
            terms.push_back(records[e].value);
        }
        const double sum = sum_in_order(terms);
        if (sum != 0.0) {
            entries.push_back({records[s].col, records[s].row, sum});
            entries.push_back({records[s].row, records[s].col, sum});
        }
        s = e;
    }
    std::sort(entries.begin(), entries.end(), byPair);  // no two alike
    Sparse wc;
    wc.rows = coarseCount;
    wc.cols = coarseCount;
    wc.colStarts.assign(coarseCount + 1, 0);
    for (const Record& x : entries) {
        ++wc.colStarts[x.col + 1];
        wc.rowIndices.push_back(x.row);
        wc.values.push_back(x.value);
    }
    for (Size c = 0; c < coarseCount; ++c) wc.colStarts[c + 1] += wc.colStarts[c];
    return wc;
}

// coupling_fault(W): [kind i j], i and j counted from 1, of W's first fault, or [0 0 0]. The
// kinds in their order of precedence, each the first in column-major order over a dense
// copy of W (an entry not stored counting as 0): 1, an entry that is not finite; 2, a
// negative one (-0 is not); 3, an entry unequal to its mirror.
inline std::vector<double> coupling_fault(const Csc& w) {
    const Size n = w.cols;
    std::vector<double> d(n * n, 0.0);
    for (Size j = 0; j < n; ++j) {
        for (Index k = w.colStarts[j]; k < w.colStarts[j + 1]; ++k) {
            d[w.rowIndices[k] + j * n] = w.values[k];
        }
    }
    for (int kind = 1; kind <= 3; ++kind) {
        for (Size j = 0; j < n; ++j) {
            for (Size i = 0; i < n; ++i) {
                const double x = d[i + j * n];
                const bool fault = kind == 1   ? !std::isfinite(x)
                                   : kind == 2 ? x < 0.0
                                               : x != d[j + i * n];
                if (fault) {
                    return {static_cast<double>(kind), static_cast<double>(i + 1),
                            static_cast<double>(j + 1)};
                }
            }
        }
    }
    return {0.0, 0.0, 0.0};
}

}  // namespace reference

#endif
