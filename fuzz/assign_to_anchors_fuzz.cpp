// Fuzz target: assign_to_anchors(W, anchors, l) called through the stand-in host's loader
// with nearly valid arguments, every outcome held to the host's rules, and every result
// compared with the reference.
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"assign_to_anchors", 3, "assign_to_anchors:nargin",
                       "assign_to_anchors:nargout"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7);
    const mwSize cols = in.near(n, call.wellFormed), marks = in.near(n, call.wellFormed);
    const Structure s = random_structure(in, n, cols);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, n, cols, [&] {
        return in.usually(200) ? static_cast<double>(in.below(4)) : in.value();
    })));
    Array anchors(mxCreateLogicalMatrix(1, marks));
    // An exhausted input reads as 0, which usually(100) takes as true, so the nodes left over all
    // become anchors.
    for (mwSize i = 0; i < marks; ++i) mxGetLogicals(anchors.get())[i] = in.usually(100);
    // The array moves into the call here, so the marks are read back later through call.args[1].
    call.args.push_back(maybe_hostile(in, call, n, std::move(anchors)));
    const bool byLabel = in.usually(128);
    const mwSize lCount = in.near(n, call.wellFormed);
    call.args.push_back(maybe_hostile(in, call, n, byLabel ? any_shape(in, lCount, [&] {
        // Labels may be NaN, infinite or fractional and the call still counts as well-formed; no
        // flag is kept, since no label value changes the expected outcome.
        return in.usually(230) ? static_cast<double>(1 + in.below(2)) : in.hurtful();
    }) : full(0, 0)));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    // Success is expected even when random_structure left a column's rows unsorted, unlike in the
    // anchor_couplings target, which expects a rowOrder error.
    const mxArray* result = check_outcome(kRoutine, call, r, expect_success());
    if (!result) return 0;

    const mxArray* W = call.args[0].get();
    const std::size_t nodes = mxGetN(W);
    // Bytes rather than a vector of bool, whose packed bits offer no data() pointer to hand to the
    // reference.
    std::vector<unsigned char> isAnchor(nodes);
    for (std::size_t p = 0; p < nodes; ++p) isAnchor[p] = mxGetLogicals(call.args[1].get())[p] ? 1 : 0;
    const std::vector<double> want =
        reference::assign_to_anchors(csc_of(W), isAnchor.data(), labels_of(call.args[2].get()));
    check_real_full_double(kRoutine.name, result, nodes, 1);
    for (std::size_t p = 0; p < nodes; ++p) {
        if (!same_bits(mxGetPr(result)[p], want[p])) {
            // Seventeen significant digits tell any two different finite doubles apart, so a
            // last-bit mismatch shows in the message.
            fail("assign_to_anchors: node %zu gets %.17g, the reference %.17g", p + 1,
                 mxGetPr(result)[p], want[p]);
        }
    }
    return 0;
}
