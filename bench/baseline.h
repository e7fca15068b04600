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

}  // namespace baseline

#endif
