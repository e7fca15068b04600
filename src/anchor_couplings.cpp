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
#include <cstring>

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
    if (!mslabel::is_real_sparse_double(W) || mxGetNumberOfDimensions(W) != 2 ||
        mxGetM(W) != mxGetN(W)) {
        mslabel::raise_error("anchor_couplings:W", "W must be a real sparse double square matrix");
    }
    const Size nodeCount = mxGetN(W);
    const bool byLabel = !mslabel::is_empty_double(l);
    if (byLabel && (!mslabel::is_real_full_double(l) || mxGetNumberOfElements(l) != nodeCount)) {
        mslabel::raise_error("anchor_couplings:l", "l must be [] or a real full double array of N labels");
    }
    const mslabel::CscView w = mslabel::csc_view(W);
    if (!mslabel::rows_ascend(w)) {
        mslabel::raise_error("anchor_couplings:rowOrder",
                             "W must store the rows of every column ascending, each once");
    }

    const double* labels = byLabel ? mslabel::doubles(l) : nullptr;
    auto degree = mslabel::scratch_buffer<double>(nodeCount);
    mslabel::kernels::coupling_degrees(nodeCount, w.colStarts, w.rowIndices, w.values, labels,
                                       degree.data());
    const Size count = mslabel::kernels::anchor_coupling_count(
        nodeCount, w.colStarts, w.rowIndices, w.values, labels, degree.data());
    const mslabel::CscResult out = mslabel::create_sparse(plhs[0], nodeCount, nodeCount, count);
    mslabel::kernels::anchor_couplings(nodeCount, w.colStarts, w.rowIndices, w.values, labels,
                                       degree.data(), out.colStarts, out.rowIndices, out.values);
}
