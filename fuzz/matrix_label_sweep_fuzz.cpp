// Fuzz target: matrix_label_sweep(U, V, W, l) called through the stand-in host's loader with
// nearly valid arguments, every outcome held to the host's rules, and every result compared
// bit for bit with a plain sweep written here.
#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"matrix_label_sweep", 4, "matrix_label_sweep:line_79",
                       "matrix_label_sweep:line_83"};

// One in-place sweep, read straight from the arguments: node i takes the lowest label a of
// least U(a, i) plus W(j, i) * V(a, b) over its neighbours j != i holding label b, added in
// W's storage order, each product rounded first. A neighbour label below 1, NaN, or of
// L + 1 and more counts for nothing; L = 0 gives 1.
std::vector<double> reference_sweep(const mxArray* U, const mxArray* V, const mxArray* W,
                                    const mxArray* l) {
    const std::size_t n = mxGetN(W), labels = mxGetM(U);
    const double* u = mxGetPr(U);
    const double* v = mxGetPr(V);
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    const double* w = mxGetPr(W);
    std::vector<double> result(mxGetPr(l), mxGetPr(l) + n);
    std::vector<double> cost(labels);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t a = 0; a < labels; ++a) cost[a] = u[a + i * labels];
        for (mwIndex p = jc[i]; p < jc[i + 1]; ++p) {
            std::size_t b = 0;
            if (ir[p] == i || !plain_label_index(result[ir[p]], labels, b)) continue;
            for (std::size_t a = 0; a < labels; ++a) {
                const double product = w[p] * v[a + b * labels];
                cost[a] = product + cost[a];
            }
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
    const mwSize uCols = in.near(n, call.wellFormed), vRows = in.near(labels, call.wellFormed),
                 vCols = in.near(labels, call.wellFormed), wRows = in.near(n, call.wellFormed),
                 lCount = in.near(n, call.wellFormed);

    call.args.push_back(maybe_hostile(in, call, labels, full_of(labels, uCols, [&] { return in.value(); })));
    call.args.push_back(maybe_hostile(in, call, labels, full_of(vRows, vCols, [&] { return in.value(); })));
    const Structure s = random_structure(in, wRows, n);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, wRows, n, [&] { return in.value(); })));
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, lCount, [&] { return in.label(labels); })));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(kRoutine, call, r, expect_success());
    if (!result) return 0;

    const mxArray* U = call.args[0].get();
    const mxArray* W = call.args[2].get();
    check_labels(kRoutine.name, result, reference_sweep(U, call.args[1].get(), W, call.args[3].get()), mxGetM(U));
    return 0;
}
