// Fuzz target: anchor_couplings(W, l) called through the stand-in host's loader with nearly
// valid arguments, every outcome held to the host's rules, and every result compared entry
// by entry with plain quotients written here.
#include "coupling_reference.h"
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"anchor_couplings", 2, "anchor_couplings:nargin", "anchor_couplings:nargout"};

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

    const bool sorted = !call.args.empty() && mxIsSparse(call.args[0].get()) && rows_ascend(call.args[0].get());
    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(kRoutine, call, r,
                                          sorted ? expect_success() : expect_error("anchor_couplings:rowOrder"));
    if (!result) return 0;

    const mxArray* W = call.args[0].get();
    const double* labels = labels_of(call.args[1].get());
    const std::vector<double> degree = plain_degrees(W, labels);
    const std::size_t nodes = mxGetN(W);
    if (!mxIsSparse(result) || mxGetM(result) != nodes || mxGetN(result) != nodes) {
        fail("anchor_couplings: the result is not an N-by-N sparse matrix");
    }
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    const double* w = mxGetPr(W);
    const mwIndex* outJc = mxGetJc(result);
    const mwIndex* outIr = mxGetIr(result);
    const double* outV = mxGetPr(result);
    mwIndex s2 = 0;
    for (std::size_t p = 0; p < nodes; ++p) {
        if (outJc[p] != s2) fail("anchor_couplings: column %zu starts at %zu, expected %zu", p + 1,
                                 static_cast<std::size_t>(outJc[p]), static_cast<std::size_t>(s2));
        for (mwIndex k = jc[p]; k < jc[p + 1]; ++k) {
            if (!plain_coupling(ir[k], p, w[k], labels)) continue;
            const double x = w[k] / degree[ir[k]];
            if (x == 0.0) continue;
            if (outIr[s2] != ir[k] || !same_bits(outV[s2], x)) {
                fail("anchor_couplings: entry (%zu, %zu) differs from the plain quotient",
                     static_cast<std::size_t>(ir[k]) + 1, p + 1);
            }
            ++s2;
        }
    }
    if (outJc[nodes] != s2 || mxGetNzmax(result) != s2) {
        fail("anchor_couplings: %zu entries in room for %zu, expected %zu",
             static_cast<std::size_t>(outJc[nodes]), static_cast<std::size_t>(mxGetNzmax(result)),
             static_cast<std::size_t>(s2));
    }
    return 0;
}
