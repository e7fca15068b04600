// anchor_couplings(W, l): the row-normalised couplings that SelectAnchors takes as nC.
//
//   W  N-by-N real sparse double couplings, rows ascending in every column (as MATLAB and
//      Octave store them).
//   l  [] to keep every coupling, or N labels (a real full double array of any shape) to
//      keep only those between nodes of equal label.
//
// Returns the N-by-N sparse nC: nC(r, p) = W(r, p) / degree(r) for the entries off the
// diagonal of weight above 0 (and equal labels), degree(r) the sum of those of column r;
// rows ascend, and no zero is stored.
#include "argument_readers.h"
#include "kernels/anchor_couplings.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_W, IN_L, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "anchor_couplings:nargin",
                                      "anchor_couplings:nargout"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    const Size nodeCount = mslabel::read_square_couplings("anchor_couplings:W", W);
    const mslabel::NumberView labels = mslabel::read_optional_labels("anchor_couplings:l", l, nodeCount);
    const mslabel::CscView w = mslabel::csc_view(W);
    if (!mslabel::rows_ascend(w)) {
        mslabel::raise_error("anchor_couplings:rowOrder",
                             "W must store the rows of every column ascending, each once");
    }

    const mslabel::kernels::AnchorCouplings couplings(w, labels);
    couplings.write(mslabel::create_sparse(plhs[0], nodeCount, nodeCount, couplings.room()));
}
