// Fuzz target: aggregate_costs(U, V, W, aggregate, Nc) called through the stand-in host's
// loader with nearly valid arguments, every outcome held to the host's rules, and every
// result compared bit for bit with plain sums written here.
#include "aggregate_input.h"
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"aggregate_costs", 5, "aggregate_costs:nargin", "aggregate_costs:nargout"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7), labels = in.below(4);
    const bool potts = labels == 0 || in.usually(128);  // with no label, V = [] is Potts
    const mwSize uNodes = in.near(n, call.wellFormed), vSide = in.near(labels, call.wellFormed);
    call.args.push_back(maybe_hostile(in, call, n,
                                      potts ? full_of(uNodes, labels, [&] { return in.value(); })
                                            : full_of(labels, uNodes, [&] { return in.value(); })));
    call.args.push_back(maybe_hostile(in, call, labels,
                                      potts ? full(0, 0) : full_of(vSide, vSide, [&] { return in.value(); })));
    const Structure s = random_structure(in, n, n);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, n, n, [&] { return in.value(); })));
    const Aggregates a = add_aggregates(in, call, n);
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(
        kRoutine, call, r,
        aggregate_expectation("aggregate_costs:coarseCount", "aggregate_costs:aggregateRange", a));
    if (!result) return 0;

    const mxArray* U = call.args[0].get();
    const mxArray* V = call.args[1].get();
    const mxArray* W = call.args[2].get();
    const double* agg = mxGetPr(call.args[3].get());
    const auto nc = static_cast<std::size_t>(mxGetScalar(call.args[4].get()));
    const std::size_t nodes = mxGetN(W);
    const bool isPotts = mxGetNumberOfElements(V) == 0;
    const std::size_t L = isPotts ? mxGetN(U) : mxGetM(U);
    std::vector<double> want(nc * L, 0.0);
    const double* u = mxGetPr(U);
    // want(c, a) at c + a * nc; the result's layout is read below.
    for (std::size_t a2 = 0; a2 < L; ++a2) {
        for (std::size_t i = 0; i < nodes; ++i) {
            const auto c = static_cast<std::size_t>(agg[i]) - 1;
            want[c + a2 * nc] = want[c + a2 * nc] + (isPotts ? u[i + a2 * nodes] : u[a2 + i * L]);
        }
    }
    if (!isPotts) {
        std::vector<double> inside(nc, 0.0);
        const mwIndex* jc = mxGetJc(W);
        const mwIndex* ir = mxGetIr(W);
        const double* w = mxGetPr(W);
        for (std::size_t j = 0; j < nodes; ++j) {
            for (mwIndex k = jc[j]; k < jc[j + 1]; ++k) {
                if (ir[k] < j && agg[ir[k]] == agg[j]) {
                    const auto c = static_cast<std::size_t>(agg[j]) - 1;
                    inside[c] = inside[c] + w[k];
                }
            }
        }
        for (std::size_t c = 0; c < nc; ++c) {
            for (std::size_t a2 = 0; a2 < L; ++a2) {
                const double product = inside[c] * mxGetPr(V)[a2 + a2 * L];
                want[c + a2 * nc] = want[c + a2 * nc] + product;
            }
        }
    }
    check_real_full_double(kRoutine.name, result, isPotts ? nc : L, isPotts ? L : nc);
    for (std::size_t c = 0; c < nc; ++c) {
        for (std::size_t a2 = 0; a2 < L; ++a2) {
            const double got = mxGetPr(result)[isPotts ? c + a2 * nc : a2 + c * L];
            if (!same_bits(got, want[c + a2 * nc])) {
                fail("aggregate_costs: (%zu, %zu) is %.17g, the plain sum %.17g", c + 1, a2 + 1, got,
                     want[c + a2 * nc]);
            }
        }
    }
    return 0;
}
