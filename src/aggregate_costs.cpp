// aggregate_costs(U, V, W, aggregate, Nc): the unary costs of the coarse problem of hard
// aggregation.
//
//   U          real full double unary costs: N-by-L (one row per node) when V is [],
//              L-by-N (one column per node) otherwise, as the sweep for that pair cost
//              takes them.
//   V          [] for the Potts pair cost, or L-by-L real full double pair costs.
//   W          N-by-N real sparse double couplings; read only under a matrix pair cost,
//              for the pairs i < j inside one aggregate (the entries above the diagonal).
//   aggregate  N whole numbers from 1 to Nc (a real full double array of any shape).
//   Nc         the number of aggregates, a whole number from 0 to N.
//
// Returns Uc in U's layout (Nc-by-L, or L-by-Nc): Uc(c, a) is the sum of U(i, a) over the
// nodes i of aggregate c, plus, under V, V(a, a) times the sum of the couplings inside c.
#include "argument_readers.h"
#include "kernels/aggregate.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_U, IN_V, IN_W, IN_AGGREGATE, IN_NC, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "aggregate_costs:nargin",
                                      "aggregate_costs:nargout"};
constexpr mslabel::AggregateErrors kAggregateErrors{
    "aggregate_costs:aggregate", "aggregate_costs:coarseCount", "aggregate_costs:aggregateRange"};

constexpr mslabel::CostErrors kCostErrors{"aggregate_costs:U", "aggregate_costs:V", "aggregate_costs:W",
                                        "aggregate_costs:size"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* V = prhs[IN_V];
    const mxArray* W = prhs[IN_W];
    const mslabel::CostProblem problem = mslabel::read_cost_problem(kCostErrors, U, V, W);
    const Size labelCount = problem.labelCount;
    const bool potts = problem.potts;
    const Size coarseCount = mslabel::read_aggregates(kAggregateErrors, prhs[IN_AGGREGATE],
                                                      prhs[IN_NC], problem.nodeCount);

    const mslabel::DenseView pair = mslabel::dense_view(V);
    mslabel::kernels::aggregate_costs(
        mslabel::dense_view(U), potts ? nullptr : &pair, mslabel::csc_view(W),
        mslabel::number_view(prhs[IN_AGGREGATE]), coarseCount, [&] {
            return potts ? mslabel::create_dense(plhs[0], coarseCount, labelCount)
                         : mslabel::create_dense(plhs[0], labelCount, coarseCount);
        });
}
