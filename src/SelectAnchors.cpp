// SelectAnchors(nC, ord, beta): greedy choice of the anchors (coarse nodes) of a weighted
// graph in one pass over a visiting order. The host's side: protocol, argument tests, views,
// result; the pass is the kernel's (kernels/SelectAnchors.h).
//
//   nC    N-by-N real sparse double: entry (r, p) is the weight that taking node p adds to
//         the sum of node r. Any sign, not necessarily symmetric; the diagonal counts.
//   ord   N real full doubles (any shape): the nodes to visit, 1 to N, in storage order. A
//         fractional element names its whole part; elements may repeat.
//   beta  one value read as a double, above 0 and below 1: the largest sum a node may carry
//         and still be taken.
//
// Returns a 1-by-N logical row: true for every node taken at least once.
#include "argument_readers.h"
#include "kernels/SelectAnchors.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_NC, IN_ORD, IN_BETA, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "SelectAnchors:line_63", "SelectAnchors:line_67"};
constexpr mslabel::BetaErrors kBetaErrors{"SelectAnchors:line_83", "SelectAnchors:line_87"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* nC = prhs[IN_NC];
    const mxArray* ord = prhs[IN_ORD];
    const mxArray* beta = prhs[IN_BETA];
    // A sparse logical nC is refused: its values are not doubles.
    if (!mslabel::is_real_sparse_double(nC) || mxGetNumberOfDimensions(nC) != 2) {
        mslabel::raise_error("SelectAnchors:line_71", "nC must be a sparse double matrix");
    }
    const Size nodeCount = mxGetM(nC);
    if (mxGetN(nC) != nodeCount) {
        mslabel::raise_error("SelectAnchors:line_76", "nC must be a square matrix");
    }
    // N is 64-bit: formatted as unsigned long long, which prints every N in full.
    if (!mslabel::is_real_full_double(ord) || mxGetNumberOfElements(ord) != nodeCount) {
        mexErrMsgIdAndTxt("SelectAnchors:line_80", "ord must be a double vector with %llu elements",
                          static_cast<unsigned long long>(nodeCount));
    }
    // Only the element count and readability are tested: beta may be of any numeric,
    // logical or char class, complex or sparse.
    const double threshold = mslabel::read_beta(kBetaErrors, mslabel::BetaForm::AnyScalar, beta);
    if (!mslabel::SelectAnchors::names_only_nodes(mslabel::doubles(ord), nodeCount)) {
        mexErrMsgIdAndTxt("SelectAnchors:ordRange", "ord must hold node numbers from 1 to %llu",
                          static_cast<unsigned long long>(nodeCount));
    }

    mslabel::SelectAnchors::select_anchors(mslabel::csc_view(nC), mslabel::number_view(ord), threshold,
                                           mslabel::create_logical_row(plhs[0], nodeCount));
}
