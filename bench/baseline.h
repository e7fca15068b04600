// The benchmark's baseline: the reference of the tests (tests/reference/mslabel_reference.h),
// plain step-by-step versions of the four routines written from their documented rules,
// called on the arguments' data, its result put into a host array of the routine's kind. The
// benchmark times each routine against these and checks its result against theirs.
//
// Each takes arguments that have passed the routine's tests. ThinColumns' result is asked for
// with exactly the room it needs.
#ifndef MSLABEL_BENCH_BASELINE_H
#define MSLABEL_BENCH_BASELINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mslabel_reference.h"
#include "mx_api.h"

namespace baseline {

using Size = std::uint64_t;

inline reference::Csc csc_of(const mxArray* a) {
    return {mxGetM(a), mxGetN(a), mxGetJc(a), mxGetIr(a), mxGetPr(a)};
}

inline mxArray* label_column(const std::vector<double>& labels) {
    mxArray* result = mxCreateDoubleMatrix(labels.size(), 1, mxREAL);
    if (!labels.empty()) std::memcpy(mxGetPr(result), labels.data(), labels.size() * sizeof(double));
    return result;
}

inline mxArray* uniform_label_sweep(const mxArray* U, const mxArray* W, const mxArray* l) {
    return label_column(
        reference::uniform_label_sweep(mxGetN(W), mxGetN(U), mxGetPr(U), csc_of(W), mxGetPr(l)));
}

inline mxArray* matrix_label_sweep(const mxArray* U, const mxArray* V, const mxArray* W,
                                   const mxArray* l) {
    return label_column(reference::matrix_label_sweep(mxGetN(W), mxGetM(U), mxGetPr(U),
                                                      mxGetPr(V), csc_of(W), mxGetPr(l)));
}

inline mxArray* SelectAnchors(const mxArray* nC, const mxArray* ord, const mxArray* beta) {
    const std::vector<bool> taken =
        reference::select_anchors(csc_of(nC), mxGetPr(ord), mxGetScalar(beta));
    mxArray* result = mxCreateLogicalMatrix(1, taken.size());
    for (Size p = 0; p < taken.size(); ++p) mxGetLogicals(result)[p] = taken[p];
    return result;
}

inline mxArray* ThinColumns(const mxArray* P, const mxArray* maxD) {
    const reference::Thinned t = reference::thin_columns(csc_of(P), reference::count_of(mxGetScalar(maxD)));
    mxArray* result = mxCreateSparse(mxGetM(P), mxGetN(P), t.entries.size(), mxREAL);
    std::memcpy(mxGetJc(result), t.colStarts.data(), t.colStarts.size() * sizeof(mwIndex));
    for (Size e = 0; e < t.entries.size(); ++e) {
        mxGetIr(result)[e] = t.entries[e].row;
        mxGetPr(result)[e] = t.entries[e].value;
    }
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
