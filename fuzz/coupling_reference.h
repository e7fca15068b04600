// The plain couplings that the targets of anchor_couplings and anchors_from_couplings both
// check against: a coupling is an entry off the diagonal of weight above 0 between nodes
// of equal label (labels may be absent), and a node's degree the sum of the couplings of
// its column, those below the diagonal first.
#ifndef MSLABEL_FUZZ_COUPLING_REFERENCE_H
#define MSLABEL_FUZZ_COUPLING_REFERENCE_H

#include <vector>

#include "fuzz_input.h"

namespace fuzz {

inline bool plain_coupling(std::size_t r, std::size_t p, double w, const double* labels) {
    return r != p && w > 0.0 && (!labels || labels[r] == labels[p]);
}

inline std::vector<double> plain_degrees(const mxArray* W, const double* labels) {
    const std::size_t n = mxGetN(W);
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    const double* w = mxGetPr(W);
    std::vector<double> degree(n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        double below = 0.0;
        for (mwIndex k = jc[r]; k < jc[r + 1]; ++k) {
            if (ir[k] > r && plain_coupling(ir[k], r, w[k], labels)) below = below + w[k];
        }
        double sum = below;
        for (mwIndex k = jc[r]; k < jc[r + 1]; ++k) {
            if (ir[k] < r && plain_coupling(ir[k], r, w[k], labels)) sum = sum + w[k];
        }
        degree[r] = sum;
    }
    return degree;
}

// The labels argument: null for [] (no element).
inline const double* labels_of(const mxArray* l) {
    return mxGetNumberOfElements(l) == 0 ? nullptr : mxGetPr(l);
}

}  // namespace fuzz

#endif
