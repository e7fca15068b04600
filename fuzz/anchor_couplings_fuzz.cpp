// Fuzz target: anchor_couplings(W, l) called through the stand-in host's loader with nearly
// valid arguments, every outcome held to the host's rules, and every result compared entry
// by entry with the reference.
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"anchor_couplings", 2, "anchor_couplings:nargin", "anchor_couplings:nargout"};

// Holds when every column's row indices rise strictly, so a repeated row fails as well as a
// descending one. The scan starts at a column's second entry and so passes columns with fewer than
// two; rows 0, 2, 1 fail at 2 < 1.
bool rows_ascend(const mxArray* W) {
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    for (std::size_t j = 0; j < mxGetN(W); ++j) {
        for (mwIndex k = jc[j] + 1; k < jc[j + 1]; ++k) {
            if (!(ir[k - 1] < ir[k])) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    // All choices come from this one reader in sequence, so adding or reordering a draw changes
    // what saved inputs decode to.
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7);
    const mwSize cols = in.near(n, call.wellFormed);
    const Structure s = random_structure(in, n, cols);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, n, cols, [&] {
        return in.usually(200) ? static_cast<double>(in.below(4)) : in.value();
    })));
    const bool byLabel = in.usually(128);
    const mwSize lCount = in.near(n, call.wellFormed);
    call.args.push_back(maybe_hostile(in, call, n, byLabel ? any_shape(in, lCount, [&] {
        return static_cast<double>(1 + in.below(2));
    }) : full(0, 0)));
    spoil_counts(in, call, n);

    // Judged on the arguments as finally passed: spoil_counts may have dropped them all and
    // maybe_hostile may have put a full array in W's place, so both tests must come before
    // rows_ascend reads the sparse indices.
    const bool sorted = !call.args.empty() && mxIsSparse(call.args[0].get()) && rows_ascend(call.args[0].get());
    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(kRoutine, call, r,
                                          sorted ? expect_success() : expect_error("anchor_couplings:rowOrder"));
    if (!result) return 0;

    check_sparse(kRoutine.name, result,
                 reference::anchor_couplings(csc_of(call.args[0].get()), labels_of(call.args[1].get())),
                 true);
    return 0;
}
