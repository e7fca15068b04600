// Fuzz target: SelectAnchors(nC, ord, beta) called through the stand-in host's loader with
// nearly valid arguments, every outcome held to the host's rules, and every result compared
// with the reference (tests/reference).
#include <cmath>

#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"SelectAnchors", 3, "SelectAnchors:line_63", "SelectAnchors:line_67"};

}  // namespace

// The expected outcome is worked out from the drawn beta and ord before the result is looked at,
// and only a call that yields a result goes on to the comparison with the reference.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Function-local static: the module is loaded on the first input and shared by all later ones.
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7);
    const mwSize rows = in.near(n, call.wellFormed), ordCount = in.near(n, call.wellFormed);
    const Structure s = random_structure(in, rows, n);
    // Weights mostly tenths, so that sums meet beta and ties happen.
    auto weight = [&] { return in.usually(160) ? static_cast<double>(in.below(11)) / 10.0 : in.value(); };
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, rows, n, weight)));
    // Cleared by node while any_shape fills ord, so it is meaningful only after that argument is
    // built; an empty ord leaves it true.
    bool ordNamesNodes = true;
    auto node = [&] {
        // With n = 4 the usual draws are 1 to 4 or 1.5 to 4.5, the rarer ones 0, 5 or 10, or a
        // hurtful value.
        double x = in.usually(224) ? static_cast<double>(1 + in.below(n == 0 ? 1 : n)) + (in.usually(200) ? 0.0 : 0.5)
                                   : (in.usually(128) ? static_cast<double>(in.below(3)) * static_cast<double>(n + 1) : in.hurtful());
        // A fraction is accepted below n + 1: with n = 4, 4.5 passes and 5 does not. NaN fails the
        // first comparison.
        ordNamesNodes = ordNamesNodes && x >= 1.0 && x < static_cast<double>(n) + 1.0;
        return x;
    };
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, ordCount, node)));
    // Drawn once and kept, since the expectation below tests this same value; the usual range is
    // 0.05 to 0.95.
    const double beta = in.usually(208) ? static_cast<double>(1 + in.below(19)) / 20.0 : in.hurtful();
    call.args.push_back(maybe_hostile(in, call, 1, full_of(1, 1, [&] { return beta; })));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    // A beta outside (0, 1) takes precedence over a bad ord. A NaN beta is excepted here and falls
    // through to the ord test.
    const Expectation expected = !(beta > 0.0 && beta < 1.0) && !std::isnan(beta)
                                     ? expect_error("SelectAnchors:line_87")
                                 : !ordNamesNodes ? expect_error("SelectAnchors:ordRange")
                                                  : expect_success();
    const mxArray* result = check_outcome(kRoutine, call, r, expected);
    if (!result) return 0;

    const mxArray* nC = call.args[0].get();
    const std::size_t nodes = mxGetN(nC);
    if (mxGetClassID(result) != mxLOGICAL_CLASS || mxIsSparse(result) ||
        mxGetNumberOfDimensions(result) != 2 || mxGetM(result) != 1 || mxGetN(result) != nodes) {
        fail("SelectAnchors: the result is not a 1-by-%zu logical row", nodes);
    }
    const std::vector<bool> taken =
        reference::select_anchors(csc_of(nC), mxGetPr(call.args[1].get()), mxGetScalar(call.args[2].get()));
    const mxLogical* marks = mxGetLogicals(result);
    for (std::size_t p = 0; p < nodes; ++p) {
        // Read as a raw byte before marks[p] is used as a truth value, because a bool holding,
        // say, 2 has no defined value.
        const auto byte = reinterpret_cast<const unsigned char*>(marks)[p];
        if (byte > 1) fail("SelectAnchors: node %zu holds the logical byte %u", p + 1, byte);
        if (static_cast<bool>(marks[p]) != taken[p]) {
            fail("SelectAnchors: node %zu is %s, the reference says %s", p + 1,
                 marks[p] ? "taken" : "not taken", taken[p] ? "taken" : "not taken");
        }
    }
    return 0;
}
