// assign_to_anchors(W, anchors, l): each node's coarse node under hard aggregation.
//
//   W        N-by-N real sparse double couplings; column p holds node p's couplings.
//   anchors  N logicals (SelectAnchors' result, any shape): true for a coarse node.
//   l        [] to use every coupling, or N labels (a real full double array of any shape)
//            to use only those between nodes of equal label.
//
// Returns an N-by-1 double column: the number (1 to the anchor count, in node order) of
// each node's coarse node: an anchor's own; for any other node the anchor it is coupled to
// most strongly (weight above 0, equal labels when l is given), the lowest number on a tie;
// 0 for a node coupled so to no anchor.
#include "kernels/assign_to_anchors.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_W, IN_ANCHORS, IN_L, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "assign_to_anchors:nargin",
                                      "assign_to_anchors:nargout"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* W = prhs[IN_W];
    const mxArray* anchors = prhs[IN_ANCHORS];
    const mxArray* l = prhs[IN_L];
    if (!mslabel::is_real_sparse_double(W) || mxGetNumberOfDimensions(W) != 2 ||
        mxGetM(W) != mxGetN(W)) {
        mslabel::raise_error("assign_to_anchors:W", "W must be a real sparse double square matrix");
    }
    const Size nodeCount = mxGetN(W);
    if (!mxIsLogical(anchors) || mxIsSparse(anchors) || mxGetNumberOfElements(anchors) != nodeCount) {
        mslabel::raise_error("assign_to_anchors:anchors", "anchors must be a full logical array of N elements");
    }
    const bool byLabel = !mslabel::is_empty_double(l);
    if (byLabel && (!mslabel::is_real_full_double(l) || mxGetNumberOfElements(l) != nodeCount)) {
        mslabel::raise_error("assign_to_anchors:l", "l must be [] or a real full double array of N labels");
    }

    const mslabel::CscView w = mslabel::csc_view(W);
    auto coarse = mslabel::scratch_buffer<Size>(nodeCount);
    double* const assigned = mslabel::create_double_matrix(plhs[0], nodeCount, 1);
    static_assert(sizeof(mxLogical) == 1, "a logical element is one byte");
    mslabel::kernels::assign_to_anchors(
        nodeCount, w.colStarts, w.rowIndices, w.values,
        reinterpret_cast<const unsigned char*>(mxGetLogicals(anchors)),
        byLabel ? mslabel::doubles(l) : nullptr, coarse.data(), assigned);
}
