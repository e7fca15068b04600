// The benchmark's baseline: the reference of the tests (tests/reference/mslabel_reference.h),
// plain step-by-step versions of the routines written from their documented rules,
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
#include "mxapi/mx_api.h"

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

// --- The driver's routines: the reference of each, Potts and with every coupling (l = []),
// as the benchmark calls them. Each creates its result through the host's calls.

inline mxArray* sparse_of(const reference::Sparse& s) {
    mxArray* result = mxCreateSparse(s.rows, s.cols, s.values.size(), mxREAL);
    std::memcpy(mxGetJc(result), s.colStarts.data(), s.colStarts.size() * sizeof(mwIndex));
    if (!s.values.empty()) {
        std::memcpy(mxGetIr(result), s.rowIndices.data(), s.rowIndices.size() * sizeof(mwIndex));
        std::memcpy(mxGetPr(result), s.values.data(), s.values.size() * sizeof(double));
    }
    return result;
}

// V empty for Potts (U N-by-L), else L-by-L (U L-by-N).
inline mxArray* label_energy(const mxArray* U, const mxArray* V, const mxArray* W, const mxArray* l) {
    const bool potts = mxGetNumberOfElements(V) == 0;
    mxArray* e = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(e)[0] = reference::label_energy(mxGetN(W), potts ? mxGetN(U) : mxGetM(U), mxGetPr(U),
                                            potts ? nullptr : mxGetPr(V), csc_of(W), mxGetPr(l));
    return e;
}

inline mxArray* anchors_from_couplings(const mxArray* W, const mxArray* ord, double beta) {
    const std::vector<bool> taken =
        reference::anchors_from_couplings(csc_of(W), nullptr, mxGetPr(ord), beta);
    mxArray* result = mxCreateLogicalMatrix(1, taken.size());
    for (Size p = 0; p < taken.size(); ++p) mxGetLogicals(result)[p] = taken[p];
    return result;
}

inline mxArray* assign_to_anchors(const mxArray* W, const mxArray* anchors) {
    const Size n = mxGetN(W);
    std::vector<unsigned char> isAnchor(n);
    for (Size p = 0; p < n; ++p) isAnchor[p] = mxGetLogicals(anchors)[p] ? 1 : 0;
    return label_column(reference::assign_to_anchors(csc_of(W), isAnchor.data(), nullptr));
}

// V empty for Potts (U N-by-L, the result Nc-by-L), else L-by-L (U L-by-N, the result L-by-Nc).
inline mxArray* aggregate_costs(const mxArray* U, const mxArray* V, const mxArray* W,
                                const mxArray* aggregate, Size coarseCount) {
    const bool potts = mxGetNumberOfElements(V) == 0;
    const Size labels = potts ? mxGetN(U) : mxGetM(U);
    const std::vector<double> costs = reference::aggregate_costs(
        mxGetNumberOfElements(aggregate), labels, coarseCount, mxGetPr(U),
        potts ? nullptr : mxGetPr(V), csc_of(W), mxGetPr(aggregate));
    mxArray* result = potts ? mxCreateDoubleMatrix(coarseCount, labels, mxREAL)
                            : mxCreateDoubleMatrix(labels, coarseCount, mxREAL);
    if (!costs.empty()) std::memcpy(mxGetPr(result), costs.data(), costs.size() * sizeof(double));
    return result;
}

inline mxArray* aggregate_couplings(const mxArray* W, const mxArray* aggregate, Size coarseCount) {
    return sparse_of(reference::aggregate_couplings(csc_of(W), mxGetPr(aggregate), coarseCount));
}

}  // namespace baseline

#endif
