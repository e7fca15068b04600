// Fuzz target: aggregate_couplings(W, aggregate, Nc) called through the stand-in host's
// loader with nearly valid arguments, every outcome held to the host's rules, and every
// result compared bit for bit with the reference.
#include "aggregate_input.h"
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"aggregate_couplings", 3, "aggregate_couplings:nargin",
                       "aggregate_couplings:nargout"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(8);
    const mwSize cols = in.near(n, call.wellFormed);
    const Structure s = random_structure(in, n, cols);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, n, cols, [&] {
        return in.usually(200) ? static_cast<double>(in.below(5)) - 1.0 : in.value();
    })));
    const Aggregates a = add_aggregates(in, call, n);
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(
        kRoutine, call, r,
        aggregate_expectation("aggregate_couplings:coarseCount", "aggregate_couplings:aggregateRange", a));
    if (!result) return 0;

    const auto nc = static_cast<std::size_t>(mxGetScalar(call.args[2].get()));
    // The result keeps unused room where a sum is 0.
    check_sparse(kRoutine.name, result,
                 reference::aggregate_couplings(csc_of(call.args[0].get()), mxGetPr(call.args[1].get()), nc),
                 false);
    return 0;
}
