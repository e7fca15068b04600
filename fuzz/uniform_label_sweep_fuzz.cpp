// Fuzz target: uniform_label_sweep(U, W, l) called through the stand-in host's loader with
// nearly valid arguments, every outcome held to the host's rules, and every result compared
// bit for bit with a plain sweep written here.
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"uniform_label_sweep", 3, "uniform_label_sweep:line_74",
                       "uniform_label_sweep:line_78"};

// One in-place sweep, read straight from the arguments: node i takes the lowest label of
// least U(i, a) less the weights W(k, i), k != i, of the neighbours holding label a. A
// neighbour label below 1, NaN, or of L + 1 and more counts for nothing; L = 0 gives 1.
std::vector<double> reference_sweep(const mxArray* U, const mxArray* W, const mxArray* l) {
    const std::size_t n = mxGetN(W), labels = mxGetN(U);
    const double* u = mxGetPr(U);
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    const double* w = mxGetPr(W);
    std::vector<double> result(mxGetPr(l), mxGetPr(l) + n);
    std::vector<double> cost(labels);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t a = 0; a < labels; ++a) cost[a] = u[i + a * n];
        for (mwIndex p = jc[i]; p < jc[i + 1]; ++p) {
            std::size_t b = 0;
            if (ir[p] == i || !plain_label_index(result[ir[p]], labels, b)) continue;
            cost[b] = cost[b] - w[p];
        }
        result[i] = plain_least_cost_label(cost);
    }
    return result;
}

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
    check_labels(kRoutine.name, result, reference_sweep(U, W, call.args[2].get()), mxGetN(U));
    return 0;
}
