// anchors_from_couplings(W, l, ord, beta): the coarse nodes chosen by SelectAnchors on the
// row-normalised couplings that anchor_couplings(W, l) would make, without making them.
//
//   W     N-by-N real sparse double couplings.
//   l     [] to keep every coupling, or N labels (a real full double array of any shape)
//         to keep only those between nodes of equal label.
//   ord   N real full doubles (any shape): the nodes to visit, 1 to N; a fraction names
//         its whole part; repeats are allowed.
//   beta  one value read as a double (any numeric, logical or char class), 0 < beta < 1;
//         NaN takes nothing.
//
// Returns a 1-by-N logical row, SelectAnchors(anchor_couplings(W, l), ord, beta).
#include "kernels/anchor_couplings.h"
#include "kernels/anchors_from_couplings.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_W, IN_L, IN_ORD, IN_BETA, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "anchors_from_couplings:nargin",
                                      "anchors_from_couplings:nargout"};

// Whether every element of ord names a node from 1 to N, tested on the doubles (NaN fails).
bool names_only_nodes(const double* order, Size nodeCount) {
    const double limit = static_cast<double>(nodeCount) + 1.0;
    for (Size i = 0; i < nodeCount; ++i) {
        if (!(order[i] >= 1.0 && order[i] < limit)) return false;
    }
    return true;
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    const mxArray* ord = prhs[IN_ORD];
    const mxArray* beta = prhs[IN_BETA];
    if (!mslabel::is_real_sparse_double(W) || mxGetNumberOfDimensions(W) != 2 ||
        mxGetM(W) != mxGetN(W)) {
        mslabel::raise_error("anchors_from_couplings:W", "W must be a real sparse double square matrix");
    }
    const Size nodeCount = mxGetN(W);
    const bool byLabel = !mslabel::is_empty_double(l);
    if (byLabel && (!mslabel::is_real_full_double(l) || mxGetNumberOfElements(l) != nodeCount)) {
        mslabel::raise_error("anchors_from_couplings:l", "l must be [] or a real full double array of N labels");
    }
    if (!mslabel::is_real_full_double(ord) || mxGetNumberOfElements(ord) != nodeCount) {
        mslabel::raise_error("anchors_from_couplings:ord", "ord must be a real full double array of N elements");
    }
    // A cell, struct or function handle is refused before the host is asked to read it.
    if (mxGetNumberOfElements(beta) != 1 || !mslabel::is_readable_as_double(beta) ||
        mxIsComplex(beta) || mxIsSparse(beta)) {
        mslabel::raise_error("anchors_from_couplings:beta", "beta must be a real scalar");
    }
    const double threshold = mxGetScalar(beta);
    if (threshold <= 0.0 || threshold >= 1.0) {  // NaN passes, and then no node is taken
        mslabel::raise_error("anchors_from_couplings:betaRange", "beta must be in the range (0,1)");
    }
    if (!names_only_nodes(mslabel::doubles(ord), nodeCount)) {
        mslabel::raise_error("anchors_from_couplings:ordRange", "ord must hold node numbers from 1 to N");
    }

    const mslabel::CscView w = mslabel::csc_view(W);
    const double* labels = byLabel ? mslabel::doubles(l) : nullptr;
    // Each node's sum (zero to start) and degree side by side: the pass reads both for
    // every target, at places its random order scatters.
    if (nodeCount > PTRDIFF_MAX / 2) throw std::bad_alloc();
    auto sumsAndDegrees = mslabel::scratch_buffer<double>(2 * nodeCount);
    double* const sums = sumsAndDegrees.data();
    double* const degree = nodeCount > 0 ? sums + 1 : sums;  // no offset from a null pointer
    mslabel::kernels::coupling_degrees<2>(nodeCount, w.colStarts, w.rowIndices, w.values, labels,
                                          degree);
    mxLogical* const anchors = mslabel::create_logical_row(plhs[0], nodeCount);
    mslabel::kernels::anchors_from_couplings<2>(nodeCount, w.colStarts, w.rowIndices, w.values,
                                                labels, degree, mslabel::doubles(ord), threshold,
                                                sums, anchors);
}
