// Fuzz target: label_energy(U, V, W, l) called through the stand-in host's loader with
// nearly valid arguments, every outcome held to the host's rules, and every result compared
// bit for bit with the reference.
#include <cmath>

#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"label_energy", 4, "label_energy:nargin", "label_energy:nargout"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7), labels = in.below(5);
    const bool potts = labels == 0 || in.usually(128);  // with no label, V = [] is Potts
    add_cost_problem(in, call, n, labels, potts);
    const mwSize lCount = in.near(n, call.wellFormed);
    bool inRange = true;
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, lCount, [&] {
        const double x = in.label(labels);
        inRange = inRange && x >= 1 && x <= static_cast<double>(labels) && x == std::floor(x);
        return x;
    })));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(
        call.outputs, call.argv());
    const Expectation expected = !inRange ? expect_error("label_energy:labelRange") : expect_success();
    const mxArray* result = check_outcome(kRoutine, call, r, expected);
    if (!result) return 0;
    check_real_full_double(kRoutine.name, result, 1, 1);
    const mxArray* U = call.args[0].get();
    const mxArray* V = call.args[1].get();
    const mxArray* W = call.args[2].get();
    const bool isPotts = mxGetNumberOfElements(V) == 0;
    const double want = reference::label_energy(mxGetN(W), isPotts ? mxGetN(U) : mxGetM(U), mxGetPr(U),
                                                isPotts ? nullptr : mxGetPr(V), csc_of(W),
                                                mxGetPr(call.args[3].get()));
    if (!same_sum(mxGetPr(result)[0], want)) {
        fail("label_energy: %.17g, the reference gives %.17g", mxGetPr(result)[0], want);
    }
    return 0;
}
