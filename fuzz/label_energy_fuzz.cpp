// Fuzz target: label_energy(U, V, W, l) called through the stand-in host's loader with
// nearly valid arguments, every outcome held to the host's rules, and every result compared
// bit for bit with a plain sum written here.
#include <cmath>

#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"label_energy", 4, "label_energy:nargin", "label_energy:nargout"};

// The energy read straight from the arguments: the unary costs in node order, then the
// pairs i < j in W's column order, the two sums added last.
double reference_energy(const mxArray* U, const mxArray* V, const mxArray* W, const double* l) {
    const std::size_t n = mxGetN(W);
    const bool potts = mxGetNumberOfElements(V) == 0;
    const std::size_t labels = potts ? mxGetN(U) : mxGetM(U);
    const double* u = mxGetPr(U);
    double unary = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<std::size_t>(l[i]) - 1;
        unary = unary + (potts ? u[i + a * n] : u[a + i * labels]);
    }
    double pairs = 0.0;
    const mwIndex* jc = mxGetJc(W);
    const mwIndex* ir = mxGetIr(W);
    const double* w = mxGetPr(W);
    for (std::size_t j = 0; j < n; ++j) {
        for (mwIndex k = jc[j]; k < jc[j + 1]; ++k) {
            const std::size_t i = ir[k];
            if (i >= j) continue;
            if (potts) {
                if (l[i] != l[j]) pairs = pairs + w[k];
            } else {
                const auto a = static_cast<std::size_t>(l[i]) - 1, b = static_cast<std::size_t>(l[j]) - 1;
                const double product = w[k] * mxGetPr(V)[a + b * labels];
                pairs = pairs + product;
            }
        }
    }
    return unary + pairs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(7), labels = in.below(5);
    const bool potts = labels == 0 || in.usually(128);  // with no label, V = [] is Potts
    const mwSize uNodes = in.near(n, call.wellFormed), vSide = in.near(labels, call.wellFormed),
                 lCount = in.near(n, call.wellFormed);
    call.args.push_back(maybe_hostile(in, call, n,
                                      potts ? full_of(uNodes, labels, [&] { return in.value(); })
                                            : full_of(labels, uNodes, [&] { return in.value(); })));
    call.args.push_back(maybe_hostile(in, call, labels,
                                      potts ? full(0, 0) : full_of(vSide, vSide, [&] { return in.value(); })));
    const Structure s = random_structure(in, n, n);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, n, n, [&] { return in.value(); })));
    bool inRange = true;
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, lCount, [&] {
        const double x = in.label(labels);
        inRange = inRange && x >= 1 && x <= static_cast<double>(labels) && x == std::floor(x);
        return x;
    })));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(
        call.outputs, call.argv());
    const Expectation expected = !inRange ? expect_error("label_energy:labelRange") : expect_success();
    const mxArray* result = check_outcome(kRoutine, call, r, expected);
    if (!result) return 0;
    check_real_full_double(kRoutine.name, result, 1, 1);
    const double want = reference_energy(call.args[0].get(), call.args[1].get(), call.args[2].get(),
                                         mxGetPr(call.args[3].get()));
    if (!same_bits(mxGetPr(result)[0], want)) {
        fail("label_energy: %.17g, the plain sum gives %.17g", mxGetPr(result)[0], want);
    }
    return 0;
}
