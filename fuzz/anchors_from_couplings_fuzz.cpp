// Fuzz target: anchors_from_couplings(W, l, ord, beta) called through the stand-in host's
// loader with nearly valid arguments, every outcome held to the host's rules, and every
// result compared with the reference.
#include <cmath>

#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"anchors_from_couplings", 4, "anchors_from_couplings:nargin",
                       "anchors_from_couplings:nargout"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7);
    const mwSize cols = in.near(n, call.wellFormed);
    const Structure s = random_structure(in, n, cols);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, n, cols, [&] {
        return in.usually(200) ? static_cast<double>(in.below(4)) : in.value();
    })));
    const bool byLabel = in.usually(128);
    const mwSize lCount = in.near(n, call.wellFormed), ordCount = in.near(n, call.wellFormed);
    call.args.push_back(maybe_hostile(in, call, n, byLabel ? any_shape(in, lCount, [&] {
        return static_cast<double>(1 + in.below(2));
    }) : full(0, 0)));
    // Cleared by a drawn entry that names no node, and left true when nothing is drawn. It
    // describes the drawn vector even if maybe_hostile then swaps in another array, which clears
    // wellFormed.
    bool ordNamesNodes = true;
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, ordCount, [&] {
        // With n = 0 the count stays 1, since below(0) would divide by zero. For n = 4 the
        // ordinary draws are 1 to 4, or 1.5 to 4.5 with the half added.
        const double x = in.usually(224) ? static_cast<double>(1 + in.below(n == 0 ? 1 : n)) +
                                               (in.usually(200) ? 0.0 : 0.5)
                                         : in.hurtful();
        // Fractions pass as long as they lie in [1, n + 1): with n = 4, 4.5 is accepted and 5 is
        // not. NaN fails the comparisons and clears the flag.
        ordNamesNodes = ordNamesNodes && x >= 1.0 && x < static_cast<double>(n) + 1.0;
        return x;
    })));
    const double beta = in.usually(208) ? static_cast<double>(1 + in.below(19)) / 20.0 : in.hurtful();
    call.args.push_back(maybe_hostile(in, call, 1, full_of(1, 1, [&] { return beta; })));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    // Beta is judged before ord, so a call with both wrong expects betaRange. NaN also fails the
    // interval test, hence the separate isnan: a NaN beta goes on to the ord check instead.
    const Expectation expected = !(beta > 0.0 && beta < 1.0) && !std::isnan(beta)
                                     ? expect_error("anchors_from_couplings:betaRange")
                                 : !ordNamesNodes ? expect_error("anchors_from_couplings:ordRange")
                                                  : expect_success();
    const mxArray* result = check_outcome(kRoutine, call, r, expected);
    if (!result) return 0;

    const mxArray* W = call.args[0].get();
    // Taken from the passed W, not from n, because a hostile replacement can itself be a valid
    // matrix of another size.
    const std::size_t nodes = mxGetN(W);
    const std::vector<bool> taken =
        reference::anchors_from_couplings(csc_of(W), labels_of(call.args[1].get()),
                                          mxGetPr(call.args[2].get()), mxGetScalar(call.args[3].get()));
    // Settled before the loop below, which reads one logical for each node.
    if (mxGetClassID(result) != mxLOGICAL_CLASS || mxGetM(result) != 1 || mxGetN(result) != nodes) {
        fail("anchors_from_couplings: the result is not a 1-by-%zu logical row", nodes);
    }
    for (std::size_t p = 0; p < nodes; ++p) {
        if (static_cast<bool>(mxGetLogicals(result)[p]) != taken[p]) {
            fail("anchors_from_couplings: node %zu differs from the reference", p + 1);
        }
    }
    return 0;
}
