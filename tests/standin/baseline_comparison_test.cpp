// Every routine against the plain step-by-step implementations of bench/baseline.h, on many
// random problems, small and medium: labels in and out of range, NaN and infinite costs and
// weights, ties, stored zeros (-0.0 too), unsorted rows, columns shorter and longer than k.
// The modules come from MSLABEL_MODULE_DIR; the build runs this test on the modules as
// shipped and on a build of them that keeps the portable code alone.
#include <algorithm>
#include <random>
#include <utility>

#include "baseline.h"
#include "fixtures.h"

namespace {

using namespace fixtures;
using Size = std::uint64_t;

const standin::Module& module(const char* name) {
    static std::vector<std::pair<std::string, std::unique_ptr<standin::Module>>> loaded;
    for (auto& m : loaded) {
        if (m.first == name) return *m.second;
    }
    const std::string path = std::string(MSLABEL_MODULE_DIR) + "/" + name + ".mexa64";
    loaded.emplace_back(name, std::make_unique<standin::Module>(path));
    return *loaded.back().second;
}

struct Draw {
    std::mt19937_64 engine;
    // When set, value() gives only distinct-looking values uniform in [-2, 2): no NaN, and
    // ties only by chance, as in most real data.
    bool plainValues = false;
    explicit Draw(std::uint64_t seed) : engine(seed) {}
    Size below(Size n) { return n == 0 ? 0 : engine() % n; }
    double unit() { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    // Costs and weights: mostly ordinary, often tied, sometimes zero, -0.0, infinite or NaN.
    double value() {
        if (plainValues) return 4.0 * unit() - 2.0;
        switch (below(12)) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return kNaN;
            case 3: return chance(0.5) ? kInf : -kInf;
            case 4:
            case 5: return static_cast<double>(below(3));  // ties
            default: return 4.0 * unit() - 2.0;
        }
    }
    // A neighbour's label among L: mostly valid, sometimes fractional or naming no label.
    double label(Size labelCount) {
        const double L = static_cast<double>(labelCount);
        switch (below(14)) {
            case 0: return 0.0;
            case 1: return -1.0 - static_cast<double>(below(3));
            case 2: return kNaN;
            case 3: return L + 1.0;
            case 4: return L + 0.5;
            case 5: return chance(0.5) ? kInf : 1e300;
            case 6: return 1.0 + static_cast<double>(below(labelCount)) + 0.9 * unit();
            default: return 1.0 + static_cast<double>(below(labelCount));
        }
    }
};

// An n-by-n (or rows-by-cols) sparse matrix of random columns: distinct rows in random
// order (or ascending), values from `value`.
Array random_sparse(Draw& d, Size rows, Size cols, Size maxPerColumn, bool sortedRows) {
    std::vector<mwIndex> jc{0}, ir;
    std::vector<double> v;
    std::vector<mwIndex> all(rows);
    for (Size r = 0; r < rows; ++r) all[r] = r;
    for (Size j = 0; j < cols; ++j) {
        const Size n = std::min<Size>(rows, d.below(maxPerColumn + 1));
        std::shuffle(all.begin(), all.end(), d.engine);
        std::vector<mwIndex> column(all.begin(), all.begin() + static_cast<long>(n));
        if (sortedRows) std::sort(column.begin(), column.end());
        for (mwIndex r : column) ir.push_back(r), v.push_back(d.value());
        jc.push_back(ir.size());
    }
    return sparse(rows, cols, jc, ir, v);
}

// A problem size: mostly small, one in eight medium (long enough for every look-ahead).
Size problem_size(Draw& d, Size small, Size medium) {
    return d.chance(0.125) ? medium / 2 + d.below(medium / 2) : d.below(small + 1);
}

constexpr int kProblems = 300;

// The case a failure is reported with: the routine, and the seed that rebuilds it.
std::string problem(const char* routine, int seed) {
    return std::string(routine) + " problem " + std::to_string(seed);
}

TEST(BaselineComparison, UniformLabelSweep) {
    for (int seed = 0; seed < kProblems; ++seed) {
        Draw d(static_cast<std::uint64_t>(seed));
        const Size n = problem_size(d, 12, 3000), labelCount = d.below(10);
        std::vector<double> u(n * labelCount), l(n);
        for (double& x : u) x = d.value();
        for (double& x : l) x = d.label(labelCount);
        const Array U = full(n, labelCount, u), L = d.chance(0.5) ? column(l) : row(l);
        const Array W = random_sparse(d, n, n, 6, d.chance(0.5));
        const CallResult r = module("uniform_label_sweep").call(1, {U.get(), W.get(), L.get()});
        ASSERT_TRUE(succeeded(r)) << problem("uniform_label_sweep", seed);
        const Array expected(baseline::uniform_label_sweep(U.get(), W.get(), L.get()));
        ASSERT_TRUE(is_label_column(r.outputs[0].get(), elements(expected.get())))
            << problem("uniform_label_sweep", seed);
    }
}

TEST(BaselineComparison, MatrixLabelSweep) {
    for (int seed = 0; seed < kProblems; ++seed) {
        Draw d(1000 + static_cast<std::uint64_t>(seed));
        const Size n = problem_size(d, 12, 3000), labelCount = d.below(19);
        std::vector<double> u(n * labelCount), v(labelCount * labelCount), l(n);
        for (double& x : u) x = d.value();
        for (double& x : v) x = d.value();
        for (double& x : l) x = d.label(labelCount);
        const Array U = full(labelCount, n, u), V = full(labelCount, labelCount, v);
        const Array L = column(l), W = random_sparse(d, n, n, 6, d.chance(0.5));
        const CallResult r =
            module("matrix_label_sweep").call(1, {U.get(), V.get(), W.get(), L.get()});
        ASSERT_TRUE(succeeded(r)) << problem("matrix_label_sweep", seed);
        const Array expected(baseline::matrix_label_sweep(U.get(), V.get(), W.get(), L.get()));
        ASSERT_TRUE(is_label_column(r.outputs[0].get(), elements(expected.get())))
            << problem("matrix_label_sweep", seed);
    }
}

TEST(BaselineComparison, SelectAnchors) {
    for (int seed = 0; seed < kProblems; ++seed) {
        Draw d(2000 + static_cast<std::uint64_t>(seed));
        const Size n = problem_size(d, 15, 3000);
        const Array nC = random_sparse(d, n, n, 6, d.chance(0.5));
        std::vector<double> ord(n);
        for (double& x : ord) x = 1.0 + static_cast<double>(d.below(n)) + (d.chance(0.2) ? 0.7 : 0.0);
        const Array order = column(ord);
        const Array beta = scalar(d.chance(0.05) ? kNaN : 0.01 + 0.98 * d.unit());
        const CallResult r = module("SelectAnchors").call(1, {nC.get(), order.get(), beta.get()});
        ASSERT_TRUE(succeeded(r)) << problem("SelectAnchors", seed);
        const Array expected(baseline::SelectAnchors(nC.get(), order.get(), beta.get()));
        const mxArray* got = r.outputs[0].get();
        ASSERT_TRUE(mxIsLogical(got) && mxGetM(got) == 1 && mxGetN(got) == n)
            << problem("SelectAnchors", seed);
        for (Size p = 0; p < n; ++p) {
            ASSERT_EQ(mxGetLogicals(got)[p], mxGetLogicals(expected.get())[p])
                << problem("SelectAnchors", seed) << ", node " << p + 1;
        }
    }
}

// (row, value bits) of entries [first, last) of a sparse result, sorted.
std::vector<std::pair<mwIndex, std::uint64_t>> entry_set(const Csc& c, Size first, Size last) {
    std::vector<std::pair<mwIndex, std::uint64_t>> s;
    for (Size e = first; e < last; ++e) s.emplace_back(c.rowIndices[e], bits(c.values[e]));
    std::sort(s.begin(), s.end());
    return s;
}

TEST(BaselineComparison, ThinColumns) {
    const double counts[] = {0, 0.5, 1, 2, 2.7, 3, 5, 8, 13, 40, 1e20, kInf};
    for (int seed = 0; seed < kProblems; ++seed) {
        Draw d(3000 + static_cast<std::uint64_t>(seed));
        d.plainValues = d.chance(0.5);
        const Size rows = problem_size(d, 60, 400), cols = d.below(30);
        const Array P = random_sparse(d, rows, cols, d.chance(0.5) ? 12 : 70, d.chance(0.5));
        const double maxD = counts[d.below(std::size(counts))];
        const Array k = scalar(maxD);
        const CallResult r = module("ThinColumns").call(1, {P.get(), k.get()});
        ASSERT_TRUE(succeeded(r)) << problem("ThinColumns", seed);
        const Array expectedArray(baseline::ThinColumns(P.get(), k.get()));
        const Csc got = stored(r.outputs[0].get()), expected = stored(expectedArray.get()),
                  source = stored(P.get());
        ASSERT_EQ(mxGetNzmax(r.outputs[0].get()), mxGetNzmax(expectedArray.get()))
            << problem("ThinColumns", seed);
        ASSERT_EQ(got.colStarts, expected.colStarts) << problem("ThinColumns", seed);
        for (Size j = 0; j < cols; ++j) {
            const Size first = got.colStarts[j], last = got.colStarts[j + 1];
            ASSERT_EQ(entry_set(got, first, last), entry_set(expected, first, last))
                << problem("ThinColumns", seed) << ", column " << j;
            const Size stored_n = source.colStarts[j + 1] - source.colStarts[j];
            for (Size e = first; e < last; ++e) {
                if (stored_n == last - first) {
                    // A column that was not thinned is copied as stored.
                    ASSERT_EQ(got.rowIndices[e], source.rowIndices[source.colStarts[j] + e - first])
                        << problem("ThinColumns", seed) << ", column " << j;
                } else if (e > first) {
                    ASSERT_LT(got.rowIndices[e - 1], got.rowIndices[e])
                        << problem("ThinColumns", seed) << ", column " << j;
                }
            }
        }
    }
}

}  // namespace
