// The floors of the benchmark: for each routine, a loop that moves once the bytes the routine
// must move and creates a result of the same kind and size through the same host calls, but
// decides nothing. A routine's time over its floor's is what its computation costs beyond
// the memory traffic it cannot avoid.
#ifndef MSLABEL_BENCH_FLOORS_H
#define MSLABEL_BENCH_FLOORS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernels/SelectAnchors.h"
#include "mslabel_reference.h"
#include "mxapi/mx_api.h"

namespace floors {

using Size = std::uint64_t;

// Where the floors leave what they read, so that no read can be left out by the compiler.
inline volatile std::uint64_t sink;

// Reads `count` 64-bit words once, in order, with four independent sums.
inline std::uint64_t stream_read(const void* data, Size count) {
    const auto* w = static_cast<const std::uint64_t*>(data);
    std::uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const Size blocks = count / 4;
    for (Size b = 0; b < blocks; ++b, w += 4) {
        s0 += w[0];
        s1 += w[1];
        s2 += w[2];
        s3 += w[3];
    }
    for (Size i = 0; i < count % 4; ++i) s0 += w[i];
    return s0 + s1 + s2 + s3;
}

// A sweep's floor: one streaming read of U, W's column starts, row indices and values, and of
// l, which is copied into a new N-by-1 result (its one write of the N labels).
inline mxArray* label_sweep(const mxArray* U, const mxArray* W, const mxArray* l) {
    const Size n = mxGetN(W);
    mxArray* result = mxCreateDoubleMatrix(n, 1, mxREAL);
    if (n > 0) std::memcpy(mxGetPr(result), mxGetPr(l), n * sizeof(double));
    const Size entries = mxGetJc(W)[n];
    sink = stream_read(mxGetPr(U), mxGetNumberOfElements(U)) + stream_read(mxGetJc(W), n + 1) +
           stream_read(mxGetIr(W), entries) + stream_read(mxGetPr(W), entries);
    return result;
}

// ThinColumns' floor: one read of P's storage and one write of min(n, k) entries per column
// into a result with exactly that room. It keeps each column's first entries.
inline mxArray* thin_columns(const mxArray* P, Size k) {
    const Size cols = mxGetN(P);
    const mwIndex* jc = mxGetJc(P);
    const mwIndex* ir = mxGetIr(P);
    const double* v = mxGetPr(P);
    Size room = 0;
    for (Size j = 0; j < cols; ++j) room += std::min<Size>(jc[j + 1] - jc[j], k);
    mxArray* result = mxCreateSparse(mxGetM(P), cols, room, mxREAL);
    mwIndex* outJc = mxGetJc(result);
    mwIndex* outIr = mxGetIr(result);
    double* outV = mxGetPr(result);
    std::uint64_t s = 0;
    Size written = 0;
    for (Size j = 0; j < cols; ++j) {
        const Size first = jc[j];
        const Size n = jc[j + 1] - first;
        const Size m = std::min(n, k);
        outJc[j] = written;
        s += stream_read(ir + first, n) + stream_read(v + first, n);
        std::memcpy(outIr + written, ir + first, m * sizeof(mwIndex));
        std::memcpy(outV + written, v + first, m * sizeof(double));
        written += m;
    }
    outJc[cols] = written;
    sink = s;
    return result;
}

// Whether each visit of SelectAnchors' pass takes its node: the decisions the anchor floors
// are given, from the tests' reference.
inline std::vector<std::uint8_t> anchor_decisions(const mxArray* nC, const mxArray* ord,
                                                  double beta) {
    const reference::Csc csc{mxGetM(nC), mxGetN(nC), mxGetJc(nC), mxGetIr(nC), mxGetPr(nC)};
    const std::vector<bool> takes = reference::anchor_visits(csc, mxGetPr(ord), beta);
    return std::vector<std::uint8_t>(takes.begin(), takes.end());
}

// SelectAnchors' floor: the pass's own memory traffic with its decisions given. It obtains
// and clears the N sums, creates the logical row, visits ord in order reading each visited
// sum, and for every taking marks the node and adds its column to the sums. With `prefetch`
// it asks for the memory of the visits some steps ahead: the sum and column start first,
// then the column's entries, then the sums those entries add to.
inline mxArray* select_anchors(const mxArray* nC, const mxArray* ord,
                               const std::vector<std::uint8_t>& taken, bool prefetch) {
    const Size n = mxGetM(nC);
    std::vector<double> coupling(n);
    std::memset(coupling.data(), 0, n * sizeof(double));
    mxArray* result = mxCreateLogicalMatrix(1, n);
    mxLogical* anchors = mxGetLogicals(result);
    const mwIndex* jc = mxGetJc(nC);
    const mwIndex* ir = mxGetIr(nC);
    const double* v = mxGetPr(nC);
    const double* order = mxGetPr(ord);
    double* sums = coupling.data();
    // The routine's own look-ahead distances.
    constexpr Size kSums = mslabel::SelectAnchors::kSumsAhead;
    constexpr Size kEntries = mslabel::SelectAnchors::kEntriesAhead;
    constexpr Size kTargets = mslabel::SelectAnchors::kTargetsAhead;
    double seen = 0.0;
    for (Size i = 0; i < n; ++i) {
        if (prefetch) {
            if (i + kSums < n) {
                const Size q = static_cast<Size>(order[i + kSums]) - 1;
                __builtin_prefetch(sums + q, 1);
                __builtin_prefetch(jc + q);
            }
            if (i + kEntries < n && taken[i + kEntries]) {
                const Size q = static_cast<Size>(order[i + kEntries]) - 1;
                __builtin_prefetch(ir + jc[q]);
                __builtin_prefetch(v + jc[q]);
            }
            if (i + kTargets < n && taken[i + kTargets]) {
                const Size q = static_cast<Size>(order[i + kTargets]) - 1;
                for (Size e = jc[q]; e < jc[q + 1]; ++e) __builtin_prefetch(sums + ir[e], 1);
            }
        }
        const Size p = static_cast<Size>(order[i]) - 1;
        seen += sums[p];
        if (!taken[i]) continue;
        anchors[p] = true;
        for (Size e = jc[p]; e < jc[p + 1]; ++e) sums[ir[e]] = sums[ir[e]] + v[e];
    }
    std::uint64_t bits;
    std::memcpy(&bits, &seen, sizeof bits);
    sink = bits;
    return result;
}

// --- The driver's routines ---------------------------------------------------------------

// W's storage, read once: its column starts, row indices and values.
inline std::uint64_t read_sparse(const mxArray* W) {
    const Size n = mxGetN(W), entries = mxGetJc(W)[n];
    return stream_read(mxGetJc(W), n + 1) + stream_read(mxGetIr(W), entries) +
           stream_read(mxGetPr(W), entries);
}

// label_energy's floor: one read of W and of the labels, and of each node's cost at its
// label (U's rows hold a node's costs when `rowsAreNodes`, else its columns), a 1-by-1 result.
inline mxArray* label_energy(const mxArray* U, bool rowsAreNodes, const mxArray* W,
                             const mxArray* l) {
    const Size n = mxGetNumberOfElements(l);
    const double* labels = mxGetPr(l);
    const auto* u = reinterpret_cast<const std::uint64_t*>(mxGetPr(U));
    std::uint64_t s = read_sparse(W) + stream_read(labels, n);
    const Size labelCount = rowsAreNodes ? mxGetN(U) : mxGetM(U);
    for (Size i = 0; i < n; ++i) {
        const Size a = static_cast<Size>(labels[i]) - 1;
        s += u[rowsAreNodes ? i + a * n : a + i * labelCount];
    }
    sink = s;
    return mxCreateDoubleMatrix(1, 1, mxREAL);
}

// assign_to_anchors' floor: one read of W and of the marks, an N-by-1 result written once.
inline mxArray* assign_to_anchors(const mxArray* W, const mxArray* anchors) {
    const Size n = mxGetN(W);
    mxArray* result = mxCreateDoubleMatrix(n, 1, mxREAL);
    std::uint64_t s = read_sparse(W);
    for (Size i = 0; i < n; ++i) s += mxGetLogicals(anchors)[i];
    double* out = mxGetPr(result);
    for (Size i = 0; i < n; ++i) out[i] = 1.0;
    sink = s;
    return result;
}

// aggregate_costs' floor: one read of U and of the aggregates (and of W under a pair-cost
// matrix, `W` not null, U then L-by-N), the result written once in order.
inline mxArray* aggregate_costs(const mxArray* U, const mxArray* W, const mxArray* aggregate,
                                Size coarseCount) {
    mxArray* result = W ? mxCreateDoubleMatrix(mxGetM(U), coarseCount, mxREAL)
                        : mxCreateDoubleMatrix(coarseCount, mxGetN(U), mxREAL);
    sink = stream_read(mxGetPr(U), mxGetNumberOfElements(U)) +
           stream_read(mxGetPr(aggregate), mxGetNumberOfElements(aggregate)) +
           (W ? read_sparse(W) : 0);
    double* out = mxGetPr(result);
    for (Size i = 0; i < mxGetNumberOfElements(result); ++i) out[i] = 1.0;
    return result;
}

// aggregate_couplings' floor: one read of W and of the aggregates, a result of the room
// `result` holds written once in order.
inline mxArray* aggregate_couplings(const mxArray* W, const mxArray* aggregate,
                                    const mxArray* shape) {
    const Size nc = mxGetN(shape), room = mxGetJc(shape)[nc];
    mxArray* result = mxCreateSparse(nc, nc, room, mxREAL);
    sink = read_sparse(W) + stream_read(mxGetPr(aggregate), mxGetNumberOfElements(aggregate));
    std::memcpy(mxGetJc(result), mxGetJc(shape), (nc + 1) * sizeof(mwIndex));
    for (Size k = 0; k < room; ++k) {
        mxGetIr(result)[k] = 0;
        mxGetPr(result)[k] = 1.0;
    }
    return result;
}

}  // namespace floors

#endif
