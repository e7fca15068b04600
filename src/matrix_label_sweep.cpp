// matrix_label_sweep(U, V, W, l): one in-place sweep of iterated conditional modes under a
// general label-by-label pair cost. The host's side: protocol, argument tests, views,
// result; the sweep is the kernel's (kernels/matrix_label_sweep.h).
//
//   U  L-by-N full real double: column i holds node i's unary costs, one row per label.
//   V  L-by-L full real double: V(a, b) is the pair cost of label a at the node being
//      updated when a neighbour holds label b.
//   W  N-by-N real sparse double: entry (j, i), j != i, couples neighbour j to node i.
//   l  N real doubles (any shape): the labels before the sweep, counted from 1.
//
// Returns an N-by-1 double column: the labels after the sweep.
#include "kernels/matrix_label_sweep.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_U, IN_V, IN_W, IN_L, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "matrix_label_sweep:line_79",
                                      "matrix_label_sweep:line_83"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* V = prhs[IN_V];
    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    if (!mslabel::is_real_full_double_matrix(U)) {
        mslabel::raise_error("matrix_label_sweep:line_88", "U must be real full double matrix");
    }
    if (!mslabel::is_real_full_double_matrix(V)) {
        mslabel::raise_error("matrix_label_sweep:line_93", "V must be real full double matrix");
    }
    // A sparse W of another class than double is refused: its values are not doubles.
    if (!mslabel::is_real_sparse_double(W)) {
        mslabel::raise_error("matrix_label_sweep:line_96", "W must be real sparse matrix");
    }
    if (!mslabel::is_real_full_double(l)) {
        mslabel::raise_error("matrix_label_sweep:line_99", "l must be real full double vector");
    }

    const Size nodeCount = mxGetN(W);
    const Size labelCount = mxGetM(U);
    if (mxGetM(W) != nodeCount || mxGetNumberOfElements(l) != nodeCount ||
        mxGetN(U) != nodeCount || mxGetN(V) != labelCount || mxGetM(V) != labelCount) {
        mslabel::raise_error("matrix_label_sweep:line_113", "matrix - vector dimensions mismatch");
    }

    const mslabel::LabelVector result = mslabel::create_label_column(plhs[0], l, nodeCount);
    mslabel::matrix_label_sweep::sweep(mslabel::dense_view(U), mslabel::dense_view(V),
                                       mslabel::csc_view(W), result.labels);
}
