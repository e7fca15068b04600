// Fuzz target: aggregate_costs(U, V, W, aggregate, Nc) called through the stand-in host's
// loader with nearly valid arguments, every outcome held to the host's rules, and every
// result compared bit for bit with the reference.
#include "aggregate_input.h"
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"aggregate_costs", 5, "aggregate_costs:nargin", "aggregate_costs:nargout"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7), labels = in.below(4);
    const bool potts = labels == 0 || in.usually(128);  // with no label, V = [] is Potts
    add_cost_problem(in, call, n, labels, potts);
    const Aggregates a = add_aggregates(in, call, n);
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(
        kRoutine, call, r,
        aggregate_expectation("aggregate_costs:coarseCount", "aggregate_costs:aggregateRange", a));
    if (!result) return 0;

    const mxArray* U = call.args[0].get();
    const mxArray* V = call.args[1].get();
    const mxArray* W = call.args[2].get();
    const double* agg = mxGetPr(call.args[3].get());
    const auto nc = static_cast<std::size_t>(mxGetScalar(call.args[4].get()));
    const std::size_t nodes = mxGetN(W);
    const bool isPotts = mxGetNumberOfElements(V) == 0;
    const std::size_t L = isPotts ? mxGetN(U) : mxGetM(U);
    // In the result's layout: Nc-by-L under Potts, L-by-Nc with V.
    const std::vector<double> want = reference::aggregate_costs(
        nodes, L, nc, mxGetPr(U), isPotts ? nullptr : mxGetPr(V), csc_of(W), agg);
    check_real_full_double(kRoutine.name, result, isPotts ? nc : L, isPotts ? L : nc);
    for (std::size_t e = 0; e < want.size(); ++e) {
        const double got = mxGetPr(result)[e];
        if (!same_sum(got, want[e])) {
            const std::size_t c = isPotts ? e % nc : e / L, a2 = isPotts ? e / nc : e % L;
            fail("aggregate_costs: (%zu, %zu) is %.17g, the reference %.17g", c + 1, a2 + 1, got,
                 want[e]);
        }
    }
    return 0;
}
