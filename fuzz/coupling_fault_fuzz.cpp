// Fuzz target: coupling_fault(W) called through the stand-in host's loader with nearly
// valid arguments, usually symmetric couplings with a few entries spoilt, every outcome held
// to the host's rules, and every result compared with the reference.
#include <algorithm>
#include <cmath>

#include "fuzz_outcome.h"
#include "mslabel_reference.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"coupling_fault", 1, "coupling_fault:nargin", "coupling_fault:nargout"};

// An n-by-n sparse W: a symmetric pattern and values, then a few entries spoilt (a value
// changed, a side of a pair dropped or added, a zero stored); the rows of a column now and
// then out of order.
Array couplings(Bytes& in, mwSize n, mwSize cols, bool& sorted) {
    std::vector<double> d(n * cols, 0.0);
    std::vector<bool> stored(n * cols, false);
    for (mwSize j = 0; j < cols; ++j) {
        for (mwSize i = 0; i <= j && i < n; ++i) {
            if (!in.usually(96)) continue;
            const double x = in.usually(224) ? static_cast<double>(in.below(4)) : in.value();
            stored[i + j * n] = true;
            d[i + j * n] = x;
            if (j < n && i < cols) {
                stored[j + i * n] = true;
                d[j + i * n] = x;
            }
        }
    }
    const std::size_t spoilt = in.below(3);
    for (std::size_t s = 0; s < spoilt && !d.empty(); ++s) {
        const std::size_t at = in.below(d.size());
        stored[at] = in.usually(192);
        d[at] = stored[at] ? in.value() : 0.0;
    }
    std::vector<mwIndex> jc{0}, ir;
    std::vector<double> pr;
    sorted = true;
    for (mwSize j = 0; j < cols; ++j) {
        const std::size_t first = ir.size();
        for (mwSize i = 0; i < n; ++i) {
            if (!stored[i + j * n]) continue;
            ir.push_back(i);
            pr.push_back(d[i + j * n]);
        }
        if (ir.size() - first > 1 && !in.usually(240)) {
            std::swap(ir[first], ir[first + 1]);
            std::swap(pr[first], pr[first + 1]);
            sorted = false;
        }
        jc.push_back(ir.size());
    }
    Array a(mxCreateSparse(n, cols, pr.size(), mxREAL));
    std::copy(jc.begin(), jc.end(), mxGetJc(a.get()));
    std::copy(ir.begin(), ir.end(), mxGetIr(a.get()));
    std::copy(pr.begin(), pr.end(), mxGetPr(a.get()));
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    const mwSize n = in.below(9);
    const mwSize cols = in.near(n, call.wellFormed);
    bool sorted = true;
    call.args.push_back(maybe_hostile(in, call, n, couplings(in, n, cols, sorted)));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const mxArray* result = check_outcome(kRoutine, call, r,
                                          sorted ? expect_success() : expect_error("coupling_fault:rowOrder"));
    if (!result) return 0;
    check_real_full_double(kRoutine.name, result, 1, 3);
    const mxArray* W = call.args[0].get();
    const std::vector<double> want = reference::coupling_fault(
        {mxGetM(W), mxGetN(W), mxGetJc(W), mxGetIr(W), mxGetPr(W)});
    const double* got = mxGetPr(result);
    for (int k = 0; k < 3; ++k) {
        if (!same_bits(got[k], want[static_cast<std::size_t>(k)])) {
            fail("coupling_fault: [%g %g %g], the reference gives [%g %g %g]", got[0], got[1],
                 got[2], want[0], want[1], want[2]);
        }
    }
    return 0;
}
