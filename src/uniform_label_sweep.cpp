// uniform_label_sweep(U, W, l): one in-place sweep of iterated conditional modes under a
// Potts pair cost. The host's side: protocol, argument tests, views, result; the sweep is
// the kernel's (kernels/uniform_label_sweep.h).
//
//   U  N-by-L full real double: row i holds node i's unary costs, one column per label.
//   W  N-by-N real sparse double: entry (k, i), k != i, couples neighbour k to node i.
//   l  N real doubles (any shape): the labels before the sweep, counted from 1.
//
// Returns an N-by-1 double column: the labels after the sweep.
#include "kernels/uniform_label_sweep.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_U, IN_W, IN_L, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "uniform_label_sweep:line_74",
                                      "uniform_label_sweep:line_78"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    if (!mslabel::is_real_full_double_matrix(U)) {
        mslabel::raise_error("uniform_label_sweep:line_83", "U must be real full double matrix");
    }
    // A sparse W of another class than double is refused: its values are not doubles.
    if (!mslabel::is_real_sparse_double(W)) {
        mslabel::raise_error("uniform_label_sweep:line_86", "W must be real sparse matrix");
    }
    if (!mslabel::is_real_full_double(l)) {
        mslabel::raise_error("uniform_label_sweep:line_89", "l must be real full double vector");
    }

    const Size nodeCount = mxGetN(W);
    if (mxGetM(W) != nodeCount || mxGetNumberOfElements(l) != nodeCount ||
        mxGetM(U) != nodeCount) {
        mslabel::raise_error("uniform_label_sweep:line_99", "matrix - vector dimensions mismatch");
    }

    const mslabel::LabelVector result = mslabel::create_label_column(plhs[0], l, nodeCount);
    if (nodeCount == 0) return;
    mslabel::uniform_label_sweep::sweep(mslabel::dense_view(U), mslabel::csc_view(W), result.labels);
}
