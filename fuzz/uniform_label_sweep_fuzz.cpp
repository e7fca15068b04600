// Fuzz target: uniform_label_sweep(U, W, l) called through the stand-in host's loader with
// nearly valid arguments, every outcome held to the host's rules, and every result compared
// bit for bit with the reference (tests/reference).
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"uniform_label_sweep", 3, "uniform_label_sweep:line_74",
                       "uniform_label_sweep:line_78"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7), labels = in.below(5);
    const mwSize uRows = in.near(n, call.wellFormed), wRows = in.near(n, call.wellFormed),
                 lCount = in.near(n, call.wellFormed);

    call.args.push_back(maybe_hostile(in, call, n, full_of(uRows, labels, [&] { return in.value(); })));
    const Structure s = random_structure(in, wRows, n);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, wRows, n, [&] { return in.value(); })));
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, lCount, [&] { return in.label(labels); })));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(kRoutine, call, r, expect_success());
    if (!result) return 0;

    const mxArray* U = call.args[0].get();
    const mxArray* W = call.args[1].get();
    const std::vector<double> expected = reference::uniform_label_sweep(
        mxGetN(W), mxGetN(U), mxGetPr(U), csc_of(W), mxGetPr(call.args[2].get()));
    check_labels(kRoutine.name, result, expected, mxGetN(U));
    return 0;
}
