// Fuzz target: ThinColumns(P, maxD) called through the stand-in host's loader with nearly
// valid arguments, every outcome held to the host's rules, and every result held to the
// thinning's invariants column by column.
#include <algorithm>
#include <cmath>

#include "fuzz_outcome.h"

namespace {

using namespace fuzz;

const Routine kRoutine{"ThinColumns", 2, "ThinColumns:line_80", "ThinColumns:line_84"};

// The count k that maxD names: truncated toward zero, 0 from -1 down, every entry from 2^64
// up (maxD is not NaN here: NaN is refused).
std::uint64_t count_of(double maxD) {
    if (maxD >= kTwoTo64) return ~std::uint64_t{0};
    if (!(maxD > 0.0)) return 0;
    return static_cast<std::uint64_t>(maxD);
}

// The rows that the heap selection keeps of a column of n > k >= 1 entries (rows and values
// in stored order): the first k entries form a heap on the negated values whose top holds
// the least value kept; each later entry enters only when its negated value is strictly
// less than the top's, the top going out. The sift carries the hole down to a leaf, into
// the right child unless that is strictly less than the left, and then moves the new entry
// up while its parent is less than it.
std::vector<mwIndex> heap_kept_rows(const mwIndex* rows, const double* values, std::size_t n,
                                    std::size_t k) {
    struct Pair {
        mwIndex row;
        double key;
    };
    std::vector<Pair> h(n);
    for (std::size_t i = 0; i < n; ++i) h[i] = {rows[i], -values[i]};
    auto sift = [&h](std::size_t hole, std::size_t len, Pair x) {
        const std::size_t top = hole;
        std::size_t c = 2 * hole + 2;
        for (; c < len; c = 2 * c + 2) {
            if (h[c].key < h[c - 1].key) --c;
            h[hole] = h[c];
            hole = c;
        }
        if (c == len) {
            h[hole] = h[c - 1];
            hole = c - 1;
        }
        while (hole > top && h[(hole - 1) / 2].key < x.key) {
            h[hole] = h[(hole - 1) / 2];
            hole = (hole - 1) / 2;
        }
        h[hole] = x;
    };
    for (std::size_t top = k >= 2 ? (k - 2) / 2 + 1 : 0; top-- > 0;) sift(top, k, h[top]);
    for (std::size_t i = k; i < n; ++i) {
        if (h[i].key < h[0].key) {
            const Pair x = h[i];
            h[i] = h[0];
            sift(0, k, x);
        }
    }
    std::vector<mwIndex> kept(k);
    for (std::size_t i = 0; i < k; ++i) kept[i] = h[i].row;
    std::sort(kept.begin(), kept.end());
    return kept;
}

// The result Q of P thinned to k entries a column: of P's size, valid column starts within
// the room, rows below M, min(n, k) entries in every column of n. A column of at most k
// entries is P's, as stored; a thinned one lists rows ascending, each entry P's own, bit
// for bit, none dropped greater than one kept (when the column holds no NaN), and the rows
// kept those that the heap selection keeps.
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
        const std::vector<mwIndex> expectedRows =
            heap_kept_rows(pi + pj[j], pv + pj[j], stored, static_cast<std::size_t>(k));
        if (!std::equal(expectedRows.begin(), expectedRows.end(), qi + qj[j])) {
            fail("ThinColumns: column %zu keeps other rows than the heap selection", j);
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
    check_thinned(call.args[0].get(), count_of(mxGetScalar(call.args[1].get())), result);
    return 0;
}
