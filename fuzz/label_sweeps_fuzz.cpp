// Fuzz target: label_sweeps(U, V, W, l0, maxSweeps, start, moved) called through the
// stand-in host's loader with nearly valid arguments, every outcome held to the host's
// rules, and every result compared with the reference's repeated one-sweep calls: the
// labels bit for bit, the sweeps, the visits and the pending set. A call that goes on from
// earlier sweeps gets, as the driver passes them, the labels and pending set of the
// reference's sweeps from l0, with a few labels replaced and marked as moved. Limits come
// small, large, huge and infinite, for sweeps that never settle must end too: with no limit
// at the documented return, with one as if every sweep were made.
#include <memory>

#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"label_sweeps", 7, "label_sweeps:nargin", "label_sweeps:nargout", 5};

// A sweep limit: mostly a few sweeps or many, sometimes one that is no whole number from 0
// up nor Inf (clearing `valid`).
double sweep_limit(Bytes& in, bool& valid) {
    if (in.usually(224)) {
        switch (in.below(4)) {
            case 0: return 50.0;
            case 1: return kInf;
            default: return static_cast<double>(in.below(5));
        }
    }
    const double x = in.hurtful();
    valid = x >= 0 && x == std::floor(x);  // Inf and 2^64 and above act as no limit
    return x;
}

// The limit the reference takes for a valid maxSweeps.
std::uint64_t limit_count(double x) {
    return x >= kTwoTo64 ? reference::kNoLimit : static_cast<std::uint64_t>(x);
}

Array logicals(const std::vector<bool>& flags) {
    Array a(mxCreateLogicalMatrix(flags.size(), 1));
    for (std::size_t i = 0; i < flags.size(); ++i) mxGetLogicals(a.get())[i] = flags[i];
    return a;
}

std::unique_ptr<bool[]> flags_of(const mxArray* a) {
    if (mxGetNumberOfElements(a) == 0 || !mxIsLogical(a)) return nullptr;
    std::unique_ptr<bool[]> f(new bool[mxGetNumberOfElements(a)]);
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) f[i] = mxGetLogicals(a)[i];
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    call.outputs = 1 + static_cast<int>(in.below(5));
    const mwSize n = in.below(9), labels = in.below(5);
    const bool potts = labels == 0 || in.usually(128);  // with no label, V = [] is Potts
    add_cost_problem(in, call, n, labels, potts);
    const mwSize lCount = in.near(n, call.wellFormed);
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, lCount, [&] { return in.label(labels); })));
    bool limitValid = true;
    const double limit = sweep_limit(in, limitValid);
    call.args.push_back(maybe_hostile(in, call, 1, full_of(1, 1, [&] { return limit; })));
    const mxArray* U = call.args[0].get();
    const mxArray* V = call.args[1].get();
    const mxArray* W = call.args[2].get();
    const auto sweeps_of = [&](const double* l, std::uint64_t maxSweeps, const bool* start, const bool* moved) {
        return reference::label_sweeps(n, labels, mxGetPr(U), potts ? nullptr : mxGetPr(V),
                                       csc_of(W), l, maxSweeps, start, moved);
    };
    // Going on from earlier sweeps, or from every node.
    if (call.wellFormed && in.usually(128)) {
        const reference::Sweeps earlier = sweeps_of(mxGetPr(call.args[3].get()), in.below(3), nullptr, nullptr);
        // Labels are replaced only where moved marks them (given as [] when none is).
        const bool anyMoved = in.usually(128);
        std::vector<bool> moved(n, false);
        std::vector<double> l = earlier.labels;
        for (mwSize i = 0; i < n && anyMoved; ++i) {
            if (in.usually(32)) moved[i] = true, l[i] = in.label(labels);
        }
        call.args[3] = any_shape(in, n, [&, i = std::size_t{0}]() mutable { return l[i++]; });
        call.args.push_back(logicals(earlier.pending));
        call.args.push_back(anyMoved ? logicals(moved) : full(0, 0));
    } else {
        call.args.push_back(maybe_hostile(in, call, n, full(0, 0)));
        call.args.push_back(maybe_hostile(in, call, n, full(0, 0)));
    }
    spoil_counts(in, call, n, kRoutine.maxOutputs);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const Expectation expected = !limitValid ? expect_error("label_sweeps:maxSweeps") : expect_success();
    const mxArray* result = check_outcome(kRoutine, call, r, expected);
    if (!result || !call.wellFormed) return 0;

    const std::unique_ptr<bool[]> start = flags_of(call.args[5].get()), moved = flags_of(call.args[6].get());
    const reference::Sweeps want = sweeps_of(mxGetPr(call.args[3].get()), limit_count(limit),
                                             start.get(), moved.get());
    // Nodes never visited keep the labels they came with, whole or not.
    check_real_full_double(kRoutine.name, result, n, 1);
    for (mwSize i = 0; i < n; ++i) {
        if (!same_bits(mxGetPr(result)[i], want.labels[i])) {
            fail("label_sweeps: node %zu got label %.17g, the reference gives %.17g",
                 static_cast<std::size_t>(i + 1), mxGetPr(result)[i], want.labels[i]);
        }
    }
    if (call.outputs > 1 && !same_bits(mxGetPr(r.outputs[1].get())[0], static_cast<double>(want.sweeps))) {
        fail("label_sweeps: %.17g sweeps, the reference makes %llu", mxGetPr(r.outputs[1].get())[0],
             static_cast<unsigned long long>(want.sweeps));
    }
    if (call.outputs > 2 && !same_bits(mxGetPr(r.outputs[2].get())[0], static_cast<double>(want.visits))) {
        fail("label_sweeps: %.17g visits, the reference needs %llu", mxGetPr(r.outputs[2].get())[0],
             static_cast<unsigned long long>(want.visits));
    }
    if (call.outputs > 4 && !same_bits(mxGetPr(r.outputs[4].get())[0], static_cast<double>(want.period))) {
        fail("label_sweeps: period %.17g, the reference says %llu", mxGetPr(r.outputs[4].get())[0],
             static_cast<unsigned long long>(want.period));
    }
    if (call.outputs > 3) {
        const mxArray* pending = r.outputs[3].get();
        if (!mxIsLogical(pending) || mxGetM(pending) != n || mxGetN(pending) != 1) {
            fail("label_sweeps: the pending set is not an N-by-1 logical");
        }
        for (mwSize i = 0; i < n; ++i) {
            if (mxGetLogicals(pending)[i] != want.pending[i]) {
                fail("label_sweeps: node %zu pending %d, the reference says %d", static_cast<std::size_t>(i + 1),
                     static_cast<int>(mxGetLogicals(pending)[i]), static_cast<int>(want.pending[i]));
            }
        }
    }
    return 0;
}
