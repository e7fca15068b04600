// aggregate_couplings(W, aggregate, Nc): the couplings of the coarse problem of hard
// aggregation.
//
//   W          N-by-N real sparse double couplings (symmetric in the method).
//   aggregate  N whole numbers from 1 to Nc (a real full double array of any shape).
//   Nc         the number of aggregates, a whole number from 0 to N.
//
// Returns the Nc-by-Nc sparse symmetric Wc: for r < c, Wc(r, c) = Wc(c, r) is the sum of
// W(i, j) over the nodes i of aggregate r and j of aggregate c (for a symmetric W, the
// couplings between the two aggregates); the diagonal is empty, rows ascend, and no zero is
// stored (the room asked for is exact unless some sum is 0).
#include "argument_readers.h"
#include "kernels/aggregate.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_W, IN_AGGREGATE, IN_NC, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "aggregate_couplings:nargin",
                                      "aggregate_couplings:nargout"};
constexpr mslabel::AggregateErrors kAggregateErrors{
    "aggregate_couplings:aggregate", "aggregate_couplings:coarseCount", "aggregate_couplings:aggregateRange"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* W = prhs[IN_W];
    const Size nodeCount = mslabel::read_square_couplings("aggregate_couplings:W", W);
    const Size coarseCount = mslabel::read_aggregates(kAggregateErrors, prhs[IN_AGGREGATE],
                                                      prhs[IN_NC], nodeCount);

    mslabel::kernels::CoarseCouplings coarse(mslabel::csc_view(W),
                                             mslabel::number_view(prhs[IN_AGGREGATE]), coarseCount);
    coarse.write(mslabel::create_sparse(plhs[0], coarseCount, coarseCount, coarse.room()));
}
