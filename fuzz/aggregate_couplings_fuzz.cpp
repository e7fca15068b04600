// Fuzz target: aggregate_couplings(W, aggregate, Nc) called through the stand-in host's
// loader with nearly valid arguments, every outcome held to the host's rules, and every
// result compared bit for bit with plain sums over a dense coarse matrix written here.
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

    const mxArray* W = call.args[0].get();
    const double* agg = mxGetPr(call.args[1].get());
    const auto nc = static_cast<std::size_t>(mxGetScalar(call.args[2].get()));
    const std::size_t nodes = mxGetN(W);
    // Wc(r, c), r < c: the members j of c in node order, their columns in stored order.
    std::vector<double> dense(nc * nc, 0.0);
    std::vector<bool> touched(nc * nc, false);
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    const double* w = mxGetPr(W);
    for (std::size_t c = 0; c < nc; ++c) {
        for (std::size_t j = 0; j < nodes; ++j) {
            if (static_cast<std::size_t>(agg[j]) - 1 != c) continue;
            for (mwIndex k = jc[j]; k < jc[j + 1]; ++k) {
                const auto r2 = static_cast<std::size_t>(agg[ir[k]]) - 1;
                if (r2 >= c) continue;
                dense[r2 + c * nc] = touched[r2 + c * nc] ? dense[r2 + c * nc] + w[k] : w[k];
                touched[r2 + c * nc] = true;
            }
        }
    }
    if (!mxIsSparse(result) || mxGetM(result) != nc || mxGetN(result) != nc) {
        fail("aggregate_couplings: the result is not an Nc-by-Nc sparse matrix");
    }
    const mwIndex* outJc = mxGetJc(result);
    const mwIndex* outIr = mxGetIr(result);
    const double* outV = mxGetPr(result);
    if (outJc[0] != 0 || outJc[nc] > mxGetNzmax(result)) fail("aggregate_couplings: bad column starts");
    for (std::size_t c = 0; c < nc; ++c) {
        if (outJc[c + 1] < outJc[c]) fail("aggregate_couplings: column starts fall");
        std::size_t k = outJc[c];
        for (std::size_t r2 = 0; r2 < nc; ++r2) {
            const std::size_t at = r2 < c ? r2 + c * nc : c + r2 * nc;  // the upper entry
            if (r2 == c || !touched[at] || dense[at] == 0.0) continue;
            if (k >= outJc[c + 1] || outIr[k] != r2 || !same_bits(outV[k], dense[at])) {
                fail("aggregate_couplings: entry (%zu, %zu) differs from the plain sum", r2 + 1, c + 1);
            }
            ++k;
        }
        if (k != outJc[c + 1]) fail("aggregate_couplings: column %zu holds entries of no pair", c + 1);
    }
    return 0;
}
