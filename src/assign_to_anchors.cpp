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
#include "argument_readers.h"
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
    const Size nodeCount = mslabel::read_square_couplings("assign_to_anchors:W", W);
    if (!mxIsLogical(anchors) || mxIsSparse(anchors) || mxGetNumberOfElements(anchors) != nodeCount) {
        mslabel::raise_error("assign_to_anchors:anchors", "anchors must be a full logical array of N elements");
    }
    const mslabel::NumberView labels = mslabel::read_optional_labels("assign_to_anchors:l", l, nodeCount);

    mslabel::kernels::assign_to_anchors(mslabel::csc_view(W), mslabel::mark_view(anchors), labels,
                                        mslabel::create_dense(plhs[0], nodeCount, 1));
}
