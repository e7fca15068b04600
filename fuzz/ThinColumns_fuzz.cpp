// Fuzz target: ThinColumns(P, maxD) called through the stand-in host's loader with nearly
// valid arguments, every outcome held to the host's rules, and every result held to the
// thinning's invariants column by column.
#include <algorithm>
#include <cmath>

#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"ThinColumns", 2, "ThinColumns:line_80", "ThinColumns:line_84"};

// The result Q of P thinned to k entries a column: of P's size, valid column starts within
// the room, rows below M, min(n, k) entries in every column of n. A column of at most k
// entries is P's, as stored; a thinned one lists rows ascending, each entry P's own, bit
// for bit, none dropped greater than one kept (when the column holds no NaN), and the
// entries those of the reference (tests/reference).
void check_thinned(const mxArray* P, std::uint64_t k, const mxArray* Q) {
    if (!mxIsSparse(Q) || mxGetClassID(Q) != mxDOUBLE_CLASS || mxIsComplex(Q) ||
        mxGetNumberOfDimensions(Q) != 2) {
        fail("ThinColumns: the result is not a real sparse double matrix");
    }
    const std::size_t m = mxGetM(P), n = mxGetN(P);
    if (mxGetM(Q) != m || mxGetN(Q) != n) {
        fail("ThinColumns: the result is %zu by %zu, P is %zu by %zu", mxGetM(Q), mxGetN(Q), m, n);
    }
    const mwIndex *pj = mxGetJc(P), *pi = mxGetIr(P), *qj = mxGetJc(Q), *qi = mxGetIr(Q);
    const double *pv = mxGetPr(P), *qv = mxGetPr(Q);
    if (qj[0] != 0) fail("ThinColumns: the first column start is %zu", static_cast<std::size_t>(qj[0]));
    if (qj[n] > mxGetNzmax(Q)) {
        fail("ThinColumns: %zu entries written in room for %zu", static_cast<std::size_t>(qj[n]),
             static_cast<std::size_t>(mxGetNzmax(Q)));
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (qj[j + 1] < qj[j]) fail("ThinColumns: column start %zu decreases", j + 1);
        const std::uint64_t stored = pj[j + 1] - pj[j], kept = qj[j + 1] - qj[j];
        if (kept != std::min(stored, k)) {
            fail("ThinColumns: column %zu keeps %llu of %llu entries with k = %llu", j,
                 static_cast<unsigned long long>(kept), static_cast<unsigned long long>(stored),
                 static_cast<unsigned long long>(k));
        }
        bool hasNaN = false;
        for (mwIndex p = pj[j]; p < pj[j + 1]; ++p) hasNaN = hasNaN || std::isnan(pv[p]);
        double leastKept = kInf;
        std::vector<bool> isKept(stored, false);
        for (std::uint64_t e = 0; e < kept; ++e) {
            const mwIndex row = qi[qj[j] + e];
            const double value = qv[qj[j] + e];
            if (row >= m) fail("ThinColumns: column %zu holds row %zu of %zu", j, static_cast<std::size_t>(row), m);
            if (stored <= k) {
                if (row != pi[pj[j] + e] || !same_bits(value, pv[pj[j] + e])) {
                    fail("ThinColumns: column %zu, entry %llu is not P's, as stored", j,
                         static_cast<unsigned long long>(e));
                }
                continue;
            }
            if (e > 0 && !(qi[qj[j] + e - 1] < row)) fail("ThinColumns: column %zu's rows do not ascend", j);
            std::uint64_t found = stored;
            for (std::uint64_t q = 0; q < stored; ++q) {
                if (pi[pj[j] + q] == row) found = q;
            }
            if (found == stored || !same_bits(value, pv[pj[j] + found])) {
                fail("ThinColumns: column %zu keeps row %zu, value %.17g, which P's column does not hold",
                     j, static_cast<std::size_t>(row), value);
            }
            isKept[found] = true;
            leastKept = std::min(leastKept, value);
        }
        if (stored <= k) continue;
        const std::vector<reference::Entry> expected = reference::thin_column(pi + pj[j], pv + pj[j], stored, k);
        for (std::uint64_t e = 0; e < kept; ++e) {
            if (qi[qj[j] + e] != expected[e].row) {
                fail("ThinColumns: column %zu keeps other rows than the reference", j);
            }
        }
        if (hasNaN) continue;
        for (std::uint64_t q = 0; q < stored; ++q) {
            if (!isKept[q] && pv[pj[j] + q] > leastKept) {
                fail("ThinColumns: column %zu drops %.17g but keeps %.17g", j, pv[pj[j] + q], leastKept);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::Module module(MSLABEL_MODULE);
    Bytes in(data, size);
    Call call;
    // Mostly small matrices; now and then columns long enough for a deep heap.
    const mwSize m = in.usually(224) ? in.below(9) : in.below(41), n = in.below(7);
    const Structure s = random_structure(in, m, n);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, m, n, [&] { return in.value(); })));
    const double maxD = in.usually(208) ? static_cast<double>(in.below(m + 3)) + (in.usually(200) ? 0.0 : 0.7)
                                        : in.hurtful();
    call.args.push_back(maybe_hostile(in, call, 1, full_of(1, 1, [&] { return maxD; })));
    spoil_counts(in, call, n);

    const standin::CallResult r = module.call(call.outputs, call.argv());
    const Expectation expected = std::isnan(maxD) ? expect_error("ThinColumns:maxDNaN") : expect_success();
    const mxArray* result = check_outcome(kRoutine, call, r, expected);
    if (!result) return 0;
    check_thinned(call.args[0].get(), reference::count_of(mxGetScalar(call.args[1].get())), result);
    return 0;
}
