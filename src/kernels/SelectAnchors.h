// SelectAnchors(nC, ord, beta): greedy choice of the anchors (coarse nodes) of a weighted
// graph in one pass over a visiting order.
//
//   nC    N-by-N real sparse double: entry (r, p) is the weight that taking node p adds to
//         the sum of node r. Any sign, not necessarily symmetric; the diagonal counts.
//   ord   N real full doubles (any shape): the nodes to visit, 1 to N, in storage order. A
//         fractional element names its whole part; elements may repeat.
//   beta  one value read as a double, above 0 and below 1: the largest sum a node may carry
//         and still be taken.
//
// Returns a 1-by-N logical row: true for every node taken at least once.
#include "mslabel_host.h"

namespace {

using mslabel::CscView;
using mslabel::Size;

enum Input { IN_NC, IN_ORD, IN_BETA, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "SelectAnchors:line_63", "SelectAnchors:line_67"};

// Whether every element of ord names a node from 1 to N. The test is made on the doubles
// themselves, so that no out-of-range value is ever converted; NaN fails it. N + 1 is exact
// as a double: N is the element count of ord, and no host can hold 2^53 doubles (2^56 bytes).
bool names_only_nodes(const double* order, Size nodeCount) {
    const double limit = static_cast<double>(nodeCount) + 1.0;
    for (Size i = 0; i < nodeCount; ++i) {
        if (!(order[i] >= 1.0 && order[i] < limit)) return false;
    }
    return true;
}

// The node (0-based) that element i of `order` names. Every element lies in [1, N + 1)
// (names_only_nodes), so the conversion is in range.
inline Size node_at(const double* order, Size i) { return static_cast<Size>(order[i]) - 1; }

// How many visits ahead each piece of a visit's memory is asked for. The caller's visiting
// order is random, so every visit reads a sum, a column start and a column at places the
// hardware cannot foresee, each a miss that would stall the pass. The sum and column start
// of the node kSumsAhead visits on are requested first; kEntriesAhead visits on, the column
// start has arrived, and the column's entries are requested if the node would be taken by
// its sum at that moment (a taking in between may still refuse it: the request is only a
// hint); kTargetsAhead visits on, the sums those entries add to are requested likewise.
constexpr Size kSumsAhead = 24;
constexpr Size kEntriesAhead = 16;
constexpr Size kTargetsAhead = 8;

// Visits the nodes that `order` names, first to last. Node p is taken when beta is at least
// its current sum, in an ordered comparison (equality takes it, a NaN on either side refuses
// it); taking it marks it and adds column p of nC, in stored order, to the sums of its rows.
// A node named again is tested afresh, and each taking adds its column again; a refusal
// changes nothing, so an earlier mark stays. `coupling` holds N zeros on entry; `anchors`
// holds N false marks. Every element of `order` names a node (names_only_nodes).
void select_anchors(const CscView& weights, const double* order, double beta, double* coupling,
                    mxLogical* anchors) {
    const Size nodeCount = weights.cols;
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const values = weights.values;
    for (Size i = 0; i < nodeCount; ++i) {
        const Size left = nodeCount - i;
        if (left > kSumsAhead) {
            const Size q = node_at(order, i + kSumsAhead);
            mslabel::prefetch(coupling + q);
            mslabel::prefetch(colStarts + q);
        }
        if (left > kEntriesAhead) {
            const Size q = node_at(order, i + kEntriesAhead);
            if (beta >= coupling[q] && colStarts[q] < colStarts[q + 1]) {
                mslabel::prefetch(rowIndices + colStarts[q]);
                mslabel::prefetch(values + colStarts[q]);
            }
        }
        if (left > kTargetsAhead) {
            const Size q = node_at(order, i + kTargetsAhead);
            if (beta >= coupling[q]) {
                for (Size k = colStarts[q]; k < colStarts[q + 1]; ++k) {
                    mslabel::prefetch(coupling + rowIndices[k]);
                }
            }
        }
        const Size p = node_at(order, i);
        if (!(beta >= coupling[p])) continue;
        anchors[p] = true;
        for (Size k = colStarts[p]; k < colStarts[p + 1]; ++k) {
            const Size r = rowIndices[k];
            coupling[r] = coupling[r] + values[k];
        }
    }
}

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
    // Only the element count and readability are tested: beta may be of any numeric, logical
    // or char class. A cell, struct or function handle is refused before the host is asked
    // to read it, since the host's own reading of one fails without an identifier.
    if (mxGetNumberOfElements(beta) != 1 || !mslabel::is_readable_as_double(beta)) {
        mslabel::raise_error("SelectAnchors:line_83", "beta must be a scalar");
    }
    const double threshold = mxGetScalar(beta);
    // 0, -0, 1 and the infinities are refused; NaN passes, and then no node is taken.
    if (threshold <= 0.0 || threshold >= 1.0) {
        mslabel::raise_error("SelectAnchors:line_87", "beta must be in the range (0,1)");
    }
    if (!names_only_nodes(mslabel::doubles(ord), nodeCount)) {
        mexErrMsgIdAndTxt("SelectAnchors:ordRange", "ord must hold node numbers from 1 to %llu",
                          static_cast<unsigned long long>(nodeCount));
    }

    std::vector<double> coupling = mslabel::scratch_buffer<double>(nodeCount);
    mxLogical* const anchors = mslabel::create_logical_row(plhs[0], nodeCount);
    select_anchors(mslabel::csc_view(nC), mslabel::doubles(ord), threshold, coupling.data(),
                   anchors);
}
