// Fuzz target: multiscale_run(U, V, W, init, order, settings) called through the stand-in
// host's loader with nearly valid arguments (U, V and W most often symmetric where they
// must be), every outcome held to the host's rules; on success the labels are whole labels
// of the problem, and the energy reported is theirs (the reference's label_energy) and no
// higher than the start's. The sweep limits and cycles stay small, so that a run is short.
#include <cmath>

#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"multiscale_run", 6, "multiscale_run:nargin", "multiscale_run:nargout", 6};

// The couplings: a random structure made symmetric (values too) unless the bytes say not.
Array couplings(Bytes& in, mwSize n) {
    const Structure s = random_structure(in, n, n);
    std::vector<double> dense(n * n, 0.0);
    std::vector<char> stored(n * n, 0);
    for (mwSize c = 0; c < n; ++c) {
        for (mwIndex p = s.colStarts[c]; p < s.colStarts[c + 1]; ++p) {
            const mwSize r = s.rowIndices[p];
            stored[r + c * n] = stored[c + r * n] = 1;
            dense[r + c * n] = dense[c + r * n] = in.usually(220) ? std::fabs(in.small()) : in.hurtful();
        }
    }
    if (n > 0 && !in.usually(224)) dense[in.below(n * n)] = in.hurtful();  // one side of a pair spoilt
    Structure sym;
    for (mwSize c = 0; c < n; ++c) {
        for (mwSize r = 0; r < n; ++r) {
            if (stored[r + c * n]) sym.rowIndices.push_back(r);
        }
        sym.colStarts.push_back(sym.rowIndices.size());
    }
    std::size_t k = 0;
    std::vector<double> values;
    for (mwSize c = 0; c < n; ++c) {
        for (mwIndex p = sym.colStarts[c]; p < sym.colStarts[c + 1]; ++p) values.push_back(dense[sym.rowIndices[p] + c * n]);
    }
    return sparse_double(sym, n, n, [&] { return values[k++]; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    call.outputs = 1 + static_cast<int>(in.below(6));
    const mwSize n = in.below(9), labels = 1 + in.below(4);
    const bool potts = in.usually(128);
    call.args.push_back(maybe_hostile(in, call, n, full_of(in.near(n, call.wellFormed), labels, [&] {
        return in.usually(240) ? in.small() : in.hurtful();
    })));
    Array V = full(0, 0);
    if (!potts) {
        V = full(labels, labels);
        for (mwSize a = 0; a < labels; ++a) {
            for (mwSize b = 0; b <= a; ++b) doubles_of(V)[a + b * labels] = doubles_of(V)[b + a * labels] = in.small();
        }
        if (!in.usually(232)) doubles_of(V)[in.below(labels * labels)] = in.hurtful();
    }
    call.args.push_back(maybe_hostile(in, call, labels, std::move(V)));
    call.args.push_back(maybe_hostile(in, call, n, couplings(in, n)));
    const bool withInit = !in.usually(192);
    call.args.push_back(maybe_hostile(in, call, n, withInit ? any_shape(in, n, [&] { return in.label(labels); }) : full(0, 0)));
    const double orderKind = static_cast<double>(in.below(3));
    Array order = full(0, 0);
    if (orderKind == 2 || !in.usually(240)) {
        std::vector<double> perm(n);
        for (mwSize i = 0; i < n; ++i) perm[i] = static_cast<double>(i + 1);
        for (mwSize i = n; i > 1; --i) std::swap(perm[i - 1], perm[in.below(i)]);
        if (n > 0 && !in.usually(232)) perm[in.below(n)] = in.hurtful();
        order = any_shape(in, n, [&, i = mwSize{0}]() mutable { return perm[i++]; });
    }
    call.args.push_back(maybe_hostile(in, call, n, std::move(order)));
    // Settings: mode, beta, maxD, order, seed, minNodes, maxLevels, sweeps, firstSweeps,
    // downSweeps, upSweeps, lastSweeps, cycles, minGain, trace, verbose, resume, closeLabels,
    // threads; the limits kept small and finite, so that no run lasts long (sweeps that
    // never settle are another matter).
    std::vector<double> s = {static_cast<double>(in.below(8) == 0), 0.05 + 0.9 * static_cast<double>(in.below(20)) / 20.0,
                             static_cast<double>(1 + in.below(3)), orderKind,
                             static_cast<double>(in.below(4)), static_cast<double>(in.below(4)),
                             static_cast<double>(1 + in.below(6)), static_cast<double>(in.below(6)),
                             static_cast<double>(in.below(6)), static_cast<double>(in.below(3)),
                             static_cast<double>(in.below(6)), static_cast<double>(in.below(6)),
                             static_cast<double>(1 + in.below(4)), static_cast<double>(in.below(3)) / 100.0,
                             static_cast<double>(in.below(2)), static_cast<double>(in.below(32) == 0),
                             static_cast<double>(in.below(4) == 0), static_cast<double>(in.below(3)),
                             static_cast<double>(1 + in.below(3))};
    if (!in.usually(224)) {
        const std::size_t at = in.below(s.size());
        const double x = in.hurtful();
        // A hurtful limit stays bounded: Inf and huge counts only where they end soon.
        const bool limit = at >= 7 && at <= 12;
        s[at] = limit && !(x >= 0 && x <= 60) ? -1.0 : x;
    }
    call.args.push_back(maybe_hostile(in, call, 19, any_shape(in, s.size(), [&, i = std::size_t{0}]() mutable { return s[i++]; })));
    spoil_counts(in, call, n, 6);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(kRoutine, call, r, Expectation{});
    if (!result || call.outputs < 2) return 0;
    const mxArray* U = call.args[0].get();
    const mxArray* W = call.args[2].get();
    const mxArray* Vin = call.args[1].get();
    const bool isPotts = mxGetNumberOfElements(Vin) == 0;
    const mwSize nodes = mxGetM(U), L = mxGetN(U);
    check_real_full_double(kRoutine.name, result, nodes, 1);
    const double* l = mxGetPr(result);
    for (mwSize i = 0; i < nodes; ++i) {
        if (!(l[i] >= 1 && l[i] <= static_cast<double>(L) && l[i] == std::floor(l[i]))) {
            fail("multiscale_run: label %zu is %.17g", static_cast<std::size_t>(i), l[i]);
        }
    }
    const double* settings = mxGetPr(call.args[5].get());
    const bool icm = settings[0] == 1.0;
    if (icm && settings[14] == 0.0) return 0;  // ICM alone computes no energy then
    const double* summary = mxGetPr(r.outputs[1].get());
    std::vector<double> ut(nodes * L);
    for (mwSize i = 0; i < nodes; ++i) {
        for (mwSize a = 0; a < L; ++a) ut[a + i * L] = mxGetPr(U)[i + a * nodes];
    }
    const double want = reference::label_energy(nodes, L, isPotts ? mxGetPr(U) : ut.data(),
                                                isPotts ? nullptr : mxGetPr(Vin), csc_of(W), l);
    if (!same_sum(summary[1], want)) fail("multiscale_run: energy %.17g, its labels' %.17g", summary[1], want);
    // A start of NaN energy (costs near the largest double, whose sums overflow both ways)
    // is kept, and no labelling is taken for better than it.
    if (!icm && !(summary[1] <= summary[0]) && !std::isnan(summary[0])) {
        fail("multiscale_run: energy %.17g above the start's %.17g", summary[1], summary[0]);
    }
    return 0;
}
