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
#include "argument_readers.h"
#include "kernels/SelectAnchors.h"
#include "kernels/anchors_from_couplings.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_W, IN_L, IN_ORD, IN_BETA, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "anchors_from_couplings:nargin",
                                      "anchors_from_couplings:nargout"};
constexpr mslabel::BetaErrors kBetaErrors{"anchors_from_couplings:beta",
                                          "anchors_from_couplings:betaRange"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    const mxArray* ord = prhs[IN_ORD];
    const mxArray* beta = prhs[IN_BETA];
    const Size nodeCount = mslabel::read_square_couplings("anchors_from_couplings:W", W);
    const mslabel::NumberView labels =
        mslabel::read_optional_labels("anchors_from_couplings:l", l, nodeCount);
    if (!mslabel::is_real_full_double(ord) || mxGetNumberOfElements(ord) != nodeCount) {
        mslabel::raise_error("anchors_from_couplings:ord", "ord must be a real full double array of N elements");
    }
    const double threshold = mslabel::read_beta(kBetaErrors, mslabel::BetaForm::RealScalar, beta);
    if (!mslabel::SelectAnchors::names_only_nodes(mslabel::doubles(ord), nodeCount)) {
        mslabel::raise_error("anchors_from_couplings:ordRange", "ord must hold node numbers from 1 to N");
    }

    mslabel::kernels::anchors_from_couplings(mslabel::csc_view(W), labels, mslabel::number_view(ord),
                                             threshold, mslabel::create_logical_row(plhs[0], nodeCount));
}
