// Fuzz target: matrix_label_sweep(U, V, W, l) called through the stand-in host's loader with
// nearly valid arguments, every outcome held to the host's rules, and every result compared
// bit for bit with the reference (tests/reference).
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

// The output limit stays at its default of 1, so check_outcome demands the second identifier when
// a call with four arguments requests two outputs.
const Routine kRoutine{"matrix_label_sweep", 4, "matrix_label_sweep:line_79",
                       "matrix_label_sweep:line_83"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7), labels = in.below(5);
    // Declarators initialize from left to right, so these sizes take their input bytes in a fixed
    // order and a saved input replays the same call.
    const mwSize uCols = in.near(n, call.wellFormed), vRows = in.near(labels, call.wellFormed),
                 vCols = in.near(labels, call.wellFormed), wRows = in.near(n, call.wellFormed),
                 lCount = in.near(n, call.wellFormed);

    call.args.push_back(maybe_hostile(in, call, labels, full_of(labels, uCols, [&] { return in.value(); })));
    call.args.push_back(maybe_hostile(in, call, labels, full_of(vRows, vCols, [&] { return in.value(); })));
    // Drawn in its own statement so that the pattern takes its bytes before the values do.
    const Structure s = random_structure(in, wRows, n);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, wRows, n, [&] { return in.value(); })));
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, lCount, [&] { return in.label(labels); })));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    // Labels outside 1 to L are no excuse for an error here, unlike in label_energy: a well-formed
    // call must succeed.
    const mxArray* result = check_outcome(kRoutine, call, r, expect_success());
    // Past this point the call had exactly four arguments, so the indexing below stays in bounds.
    if (!result) return 0;

    const mxArray* U = call.args[0].get();
    const mxArray* W = call.args[2].get();
    // Calls not marked well formed are compared too if they succeed, so N and L come from the
    // arrays passed, not from n and labels.
    const std::vector<double> expected =
        reference::matrix_label_sweep(mxGetN(W), mxGetM(U), mxGetPr(U), mxGetPr(call.args[1].get()),
                                      csc_of(W), mxGetPr(call.args[3].get()));
    // With a 3-by-5 U, labels must lie from 1 to 3; with no rows, each must be 1.
    check_labels(kRoutine.name, result, expected, mxGetM(U));
    return 0;
}
