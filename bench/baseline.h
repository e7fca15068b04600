// Plain reference implementations of the four routines, written step by step with no tuning:
// a cost buffer obtained for every node, a column buffer that grows by appending, the heap
// selection with its final ordering phase. The benchmark measures the routines against them
// and the tests compare the routines' results with theirs on random problems.
//
// Each takes arguments that have passed the routine's tests and creates its result through
// the host's calls, as the routine does. ThinColumns' result is asked for with exactly the
// room it needs and keeps a thinned column in descending value, the order the heap leaves;
// the set of (row, value) entries of every column is what must agree with the routine.
#ifndef MSLABEL_BENCH_BASELINE_H
#define MSLABEL_BENCH_BASELINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mx_api.h"

namespace baseline {

using Size = std::uint64_t;

// The cost index (label - 1) of a neighbour's label x, or false when x names no label.
inline bool label_index(double x, Size labelCount, Size& index) {
    if (!(x >= 1.0)) return false;
    if (!(x < static_cast<double>(labelCount) + 1.0)) return false;
    index = static_cast<Size>(x) - 1;
    return true;
}

inline double choose_label(const std::vector<double>& cost) {
    if (cost.empty()) return 1.0;
    double best = cost[0];
    Size label = 1;
    for (Size a = 1; a < cost.size(); ++a) {
        if (best > cost[a]) {
            best = cost[a];
            label = a + 1;
        }
    }
    return static_cast<double>(label);
}

inline mxArray* uniform_label_sweep(const mxArray* U, const mxArray* W, const mxArray* l) {
    const Size n = mxGetN(W);
    const Size labelCount = mxGetN(U);
    mxArray* result = mxCreateDoubleMatrix(n, 1, mxREAL);
    double* labels = mxGetPr(result);
    for (Size i = 0; i < n; ++i) labels[i] = mxGetPr(l)[i];
    const double* u = mxGetPr(U);
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    const double* w = mxGetPr(W);
    for (Size i = 0; i < n; ++i) {
        std::vector<double> cost(labelCount);
        for (Size a = 0; a < labelCount; ++a) cost[a] = u[i + a * n];
        for (Size p = jc[i]; p < jc[i + 1]; ++p) {
            const Size k = ir[p];
            Size b = 0;
            if (k == i) continue;
            if (!label_index(labels[k], labelCount, b)) continue;
            cost[b] = cost[b] - w[p];
        }
        labels[i] = choose_label(cost);
    }
    return result;
}

inline mxArray* matrix_label_sweep(const mxArray* U, const mxArray* V, const mxArray* W,
                                   const mxArray* l) {
    const Size n = mxGetN(W);
    const Size labelCount = mxGetM(U);
    mxArray* result = mxCreateDoubleMatrix(n, 1, mxREAL);
    double* labels = mxGetPr(result);
    for (Size i = 0; i < n; ++i) labels[i] = mxGetPr(l)[i];
    const double* u = mxGetPr(U);
    const double* v = mxGetPr(V);
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    const double* w = mxGetPr(W);
    std::vector<double> cost(labelCount);
    for (Size i = 0; i < n; ++i) {
        for (Size a = 0; a < labelCount; ++a) cost[a] = u[a + i * labelCount];
        for (Size p = jc[i]; p < jc[i + 1]; ++p) {
            const Size j = ir[p];
            Size b = 0;
            if (j == i) continue;
            if (!label_index(labels[j], labelCount, b)) continue;
            for (Size k = 0; k < labelCount; ++k) {
                const double product = w[p] * v[k + b * labelCount];
                cost[k] = product + cost[k];
            }
        }
        labels[i] = choose_label(cost);
    }
    return result;
}

inline mxArray* SelectAnchors(const mxArray* nC, const mxArray* ord, const mxArray* beta) {
    const Size n = mxGetM(nC);
    const double threshold = mxGetScalar(beta);
    std::vector<double> coupling(n, 0.0);
    mxArray* result = mxCreateLogicalMatrix(1, n);
    mxLogical* taken = mxGetLogicals(result);
    const mwIndex* jc = mxGetJc(nC);
    const mwIndex* ir = mxGetIr(nC);
    const double* v = mxGetPr(nC);
    const double* order = mxGetPr(ord);
    for (Size i = 0; i < n; ++i) {
        const Size p = static_cast<Size>(order[i]) - 1;
        if (threshold >= coupling[p]) {
            taken[p] = true;
            for (Size e = jc[p]; e < jc[p + 1]; ++e) coupling[ir[e]] = coupling[ir[e]] + v[e];
        }
    }
    return result;
}

struct ValIndPair {
    Size ind;
    double val;
    bool operator<(const ValIndPair& o) const { return val < o.val; }
};

// The sift of the heap selection: the hole goes down to a leaf through the right child
// unless it is strictly less than the left, and x then rises while its parent is less.
inline void sift(std::vector<ValIndPair>& heap, Size h, Size len, ValIndPair x) {
    const Size top = h;
    Size c = 2 * h + 2;
    while (c < len) {
        if (heap[c] < heap[c - 1]) c = c - 1;
        heap[h] = heap[c];
        h = c;
        c = 2 * c + 2;
    }
    if (c == len) {
        heap[h] = heap[c - 1];
        h = c - 1;
    }
    while (h > top) {
        const Size parent = (h - 1) / 2;
        if (heap[parent] < x) {
            heap[h] = heap[parent];
            h = parent;
        } else {
            break;
        }
    }
    heap[h] = x;
}

// Build, scan and order: the k pairs of least val end in positions 0 .. k-1, ascending.
inline void partial_sort(std::vector<ValIndPair>& pairs, Size k) {
    const Size n = pairs.size();
    if (k >= 2) {
        for (Size h = (k - 2) / 2 + 1; h > 0; --h) sift(pairs, h - 1, k, pairs[h - 1]);
    }
    for (Size i = k; i < n; ++i) {
        if (pairs[i] < pairs[0]) {
            const ValIndPair x = pairs[i];
            pairs[i] = pairs[0];
            sift(pairs, 0, k, x);
        }
    }
    for (Size len = k; len >= 2; --len) {
        const ValIndPair x = pairs[len - 1];
        pairs[len - 1] = pairs[0];
        sift(pairs, 0, len - 1, x);
    }
}

inline mxArray* ThinColumns(const mxArray* P, const mxArray* maxD) {
    const double d = mxGetScalar(maxD);
    Size k = 0;
    if (d >= 18446744073709551616.0) {
        k = ~Size{0};
    } else if (d >= 1.0) {
        k = static_cast<Size>(d);
    }
    const Size rows = mxGetM(P);
    const Size cols = mxGetN(P);
    const mwIndex* jc = mxGetJc(P);
    const mwIndex* ir = mxGetIr(P);
    const double* v = mxGetPr(P);
    Size room = 0;
    for (Size j = 0; j < cols; ++j) {
        const Size n = jc[j + 1] - jc[j];
        room += n < k ? n : k;
    }
    mxArray* result = mxCreateSparse(rows, cols, room, mxREAL);
    mwIndex* outJc = mxGetJc(result);
    mwIndex* outIr = mxGetIr(result);
    double* outV = mxGetPr(result);
    Size s = 0;
    for (Size j = 0; j < cols; ++j) {
        std::vector<ValIndPair> pairs;
        for (Size e = jc[j]; e < jc[j + 1]; ++e) pairs.push_back({ir[e], -v[e]});
        outJc[j] = s;
        Size n = pairs.size();
        if (n > k) {
            partial_sort(pairs, k);
            n = k;
        }
        for (Size i = 0; i < n; ++i) {
            outV[s + i] = -pairs[i].val;
            outIr[s + i] = pairs[i].ind;
        }
        s += n;
    }
    outJc[cols] = s;
    return result;
}

// --- The driver's routines ---------------------------------------------------------------
// Written from the same rules, plainly: a growing buffer of entries per column, a sort of
// (row, column) pairs, per-node loops. Each creates its result through the host's calls.

// The Potts energy: unary costs in node order, pairs i < j in column order, added last.
inline mxArray* label_energy(const mxArray* U, const mxArray* W, const mxArray* l) {
    const Size n = mxGetN(W);
    const double* labels = mxGetPr(l);
    double unary = 0.0;
    for (Size i = 0; i < n; ++i) {
        unary = unary + mxGetPr(U)[i + (static_cast<Size>(labels[i]) - 1) * n];
    }
    double pairs = 0.0;
    for (Size j = 0; j < n; ++j) {
        for (Size k = mxGetJc(W)[j]; k < mxGetJc(W)[j + 1]; ++k) {
            const Size i = mxGetIr(W)[k];
            if (i < j && labels[i] != labels[j]) pairs = pairs + mxGetPr(W)[k];
        }
    }
    mxArray* e = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(e)[0] = unary + pairs;
    return e;
}

inline bool kept_coupling(Size r, Size p, double w) { return r != p && w > 0.0; }

// The degrees of anchor_couplings (every coupling kept): below the diagonal, then above.
inline std::vector<double> coupling_degrees(const mxArray* W) {
    const Size n = mxGetN(W);
    std::vector<double> degree(n, 0.0);
    for (Size r = 0; r < n; ++r) {
        std::vector<double> below, above;
        for (Size k = mxGetJc(W)[r]; k < mxGetJc(W)[r + 1]; ++k) {
            const Size i = mxGetIr(W)[k];
            if (!kept_coupling(i, r, mxGetPr(W)[k])) continue;
            (i > r ? below : above).push_back(mxGetPr(W)[k]);
        }
        double sum = 0.0;
        for (double w : below) sum = sum + w;
        for (double w : above) sum = sum + w;
        degree[r] = sum;
    }
    return degree;
}

// SelectAnchors' pass on the quotients W(r, p) / degree(r), every coupling kept.
inline mxArray* anchors_from_couplings(const mxArray* W, const mxArray* ord, double beta) {
    const Size n = mxGetN(W);
    const std::vector<double> degree = coupling_degrees(W);
    std::vector<double> sums(n, 0.0);
    mxArray* result = mxCreateLogicalMatrix(1, n);
    for (Size i = 0; i < n; ++i) {
        const Size p = static_cast<Size>(mxGetPr(ord)[i]) - 1;
        if (!(beta >= sums[p])) continue;
        mxGetLogicals(result)[p] = true;
        for (Size k = mxGetJc(W)[p]; k < mxGetJc(W)[p + 1]; ++k) {
            const Size r = mxGetIr(W)[k];
            if (kept_coupling(r, p, mxGetPr(W)[k])) sums[r] = sums[r] + mxGetPr(W)[k] / degree[r];
        }
    }
    return result;
}

// Each node's strongest anchor (the lowest number on a tie), every coupling kept.
inline mxArray* assign_to_anchors(const mxArray* W, const mxArray* anchors) {
    const Size n = mxGetN(W);
    std::vector<double> number(n, 0.0);
    double next = 0.0;
    for (Size p = 0; p < n; ++p) {
        if (mxGetLogicals(anchors)[p]) number[p] = ++next;
    }
    mxArray* result = mxCreateDoubleMatrix(n, 1, mxREAL);
    for (Size p = 0; p < n; ++p) {
        double best = number[p], strongest = 0.0;
        if (!mxGetLogicals(anchors)[p]) {
            for (Size k = mxGetJc(W)[p]; k < mxGetJc(W)[p + 1]; ++k) {
                const Size q = mxGetIr(W)[k];
                const double w = mxGetPr(W)[k];
                if (!mxGetLogicals(anchors)[q] || !kept_coupling(q, p, w)) continue;
                if (best == 0.0 || w > strongest || (w == strongest && number[q] < best)) {
                    best = number[q];
                    strongest = w;
                }
            }
        }
        mxGetPr(result)[p] = best;
    }
    return result;
}

// Potts coarse costs: each node's row added to its aggregate's, label by label.
inline mxArray* aggregate_costs(const mxArray* U, const mxArray* aggregate, Size coarseCount) {
    const Size n = mxGetM(U), labels = mxGetN(U);
    mxArray* result = mxCreateDoubleMatrix(coarseCount, labels, mxREAL);
    for (Size a = 0; a < labels; ++a) {
        for (Size i = 0; i < n; ++i) {
            double& x = mxGetPr(result)[static_cast<Size>(mxGetPr(aggregate)[i]) - 1 + a * coarseCount];
            x = x + mxGetPr(U)[i + a * n];
        }
    }
    return result;
}

// Coarse couplings from a list of (column, row, member order, weight) records, sorted, the
// runs of one (row, column) summed in member order, mirrored below the diagonal.
inline mxArray* aggregate_couplings(const mxArray* W, const mxArray* aggregate, Size coarseCount) {
    const Size n = mxGetN(W);
    const double* agg = mxGetPr(aggregate);
    struct Record {
        Size col, row, order;
        double w;
    };
    // The members of each aggregate in node order, so that records sort into member order.
    std::vector<Size> rank(n);
    {
        std::vector<Size> count(coarseCount + 1, 0);
        for (Size i = 0; i < n; ++i) ++count[static_cast<Size>(agg[i])];
        for (Size c = 0; c < coarseCount; ++c) count[c + 1] += count[c];
        for (Size i = 0; i < n; ++i) rank[i] = count[static_cast<Size>(agg[i]) - 1]++;
    }
    std::vector<Record> records;
    for (Size j = 0; j < n; ++j) {
        const Size c = static_cast<Size>(agg[j]) - 1;
        for (Size k = mxGetJc(W)[j]; k < mxGetJc(W)[j + 1]; ++k) {
            const Size r = static_cast<Size>(agg[mxGetIr(W)[k]]) - 1;
            if (r < c) records.push_back({c, r, rank[j] * (n + 1) + (k - mxGetJc(W)[j]), mxGetPr(W)[k]});
        }
    }
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return a.col != b.col ? a.col < b.col : a.row != b.row ? a.row < b.row : a.order < b.order;
    });
    std::vector<std::vector<std::pair<Size, double>>> columns(coarseCount);
    for (Size s = 0; s < records.size();) {
        double sum = 0.0;
        Size e = s;
        for (; e < records.size() && records[e].col == records[s].col && records[e].row == records[s].row; ++e) {
            sum = sum + records[e].w;
        }
        if (sum != 0.0) columns[records[s].col].push_back({records[s].row, sum});
        s = e;
    }
    std::vector<std::vector<std::pair<Size, double>>> full(coarseCount);
    for (Size c = 0; c < coarseCount; ++c) full[c] = columns[c];
    for (Size c = 0; c < coarseCount; ++c) {
        for (const auto& [r, w] : columns[c]) full[r].push_back({c, w});
    }
    Size room = 0;
    for (const auto& col : full) room += col.size();
    mxArray* result = mxCreateSparse(coarseCount, coarseCount, room, mxREAL);
    Size s = 0;
    for (Size c = 0; c < coarseCount; ++c) {
        mxGetJc(result)[c] = s;
        for (const auto& [r, w] : full[c]) {
            mxGetIr(result)[s] = r;
            mxGetPr(result)[s] = w;
            ++s;
        }
    }
    mxGetJc(result)[coarseCount] = s;
    return result;
}

}  // namespace baseline

#endif
