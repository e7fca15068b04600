// coupling_fault(W): the first fault of a coupling matrix, found in one pass over its
// storage without a copy.
//
//   W  N-by-N real sparse double, rows ascending in every column (as MATLAB and Octave
//      store them).
//
// Returns a 1-by-3 double row [kind i j]: kind 0 (and i = j = 0) when every entry is finite
// and non-negative and W equals its transpose; else kind 1 (an entry not finite), 2 (a
// negative entry) or 3 (W(i,j) ~= W(j,i)), in that precedence, with (i, j) counted from 1
// the first such entry in column-major order.
#include "argument_readers.h"
#include "kernels/coupling_fault.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_W, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "coupling_fault:nargin", "coupling_fault:nargout"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* W = prhs[IN_W];
    mslabel::read_square_couplings("coupling_fault:W", W);
    const mslabel::CscView w = mslabel::csc_view(W);
    if (!mslabel::rows_ascend(w)) {
        mslabel::raise_error("coupling_fault:rowOrder",
                             "W must store the rows of every column ascending, each once");
    }
    const mslabel::kernels::CouplingFault fault =
        mslabel::kernels::coupling_fault(w);
    double* const out = mslabel::create_double_matrix(plhs[0], 1, 3);
    if (fault.kind == mslabel::kernels::CouplingFaultKind::None) return;
    out[0] = static_cast<double>(static_cast<int>(fault.kind));
    out[1] = static_cast<double>(fault.row + 1);
    out[2] = static_cast<double>(fault.col + 1);
}
