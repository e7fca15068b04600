// Both sweeps against the plain reference sweeps at every label count from 1 to 40 and at
// 64 and 257: each count from 1 to 16 has code compiled for it, the others take the code
// for a count known only at run time, and both come in an AVX2 and a base version. The
// problems are built so that a dropped label, a broken tie or a misplaced subtraction
// changes the labels: every label, the last one above all, is often the least cost, alone
// or tied with another; the previous node is a neighbour whose entry sits before, between
// or after the other neighbours'; neighbours' labels run out of range; NaN and infinite
// costs occur; one problem in three has values that sums round, where the order of
// accumulation shows. The modules come from MSLABEL_MODULE_DIR; the build runs this test on the
// modules as shipped and on the build that keeps the portable code alone, and the
// plain-paths build on its modules, which take the code that MSVC builds (MSLABEL_VARIANT).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "fixtures.h"
#include "mslabel_reference.h"

namespace {

// --- The reference: the plain step-by-step sweeps ------------------------------------------

reference::Csc csc_of(const mxArray* a) {
    return {mxGetM(a), mxGetN(a), mxGetJc(a), mxGetIr(a), mxGetPr(a)};
}

mxArray* label_column(const std::vector<double>& labels) {
    mxArray* result = mxCreateDoubleMatrix(labels.size(), 1, mxREAL);
    if (!labels.empty()) std::memcpy(mxGetPr(result), labels.data(), labels.size() * sizeof(double));
    return result;
}

mxArray* reference_uniform(const mxArray* U, const mxArray* W, const mxArray* l) {
    return label_column(
        reference::uniform_label_sweep(mxGetN(W), mxGetN(U), mxGetPr(U), csc_of(W), mxGetPr(l)));
}

mxArray* reference_matrix(const mxArray* U, const mxArray* V, const mxArray* W, const mxArray* l) {
    return label_column(reference::matrix_label_sweep(mxGetN(W), mxGetM(U), mxGetPr(U),
                                                      mxGetPr(V), csc_of(W), mxGetPr(l)));
}

// ---------------------------------------------------------------------------------------------

using namespace fixtures;
using Size = std::uint64_t;

const standin::Module& module(const char* name) {
    static const standin::Module uniform(std::string(MSLABEL_MODULE_DIR) + "/uniform_label_sweep.mexa64");
    static const standin::Module matrix(std::string(MSLABEL_MODULE_DIR) + "/matrix_label_sweep.mexa64");
    return std::string(name) == "uniform_label_sweep" ? uniform : matrix;
}

// Which code of the sweeps these modules run on this machine.
const char* vector_path() {
    if (std::string(MSLABEL_VARIANT) == "plain") return "the plain code alone (plain-paths build)";
#if defined(__x86_64__) && defined(__GNUC__)
    if (std::string(MSLABEL_VARIANT) == "portable") return "the base x86-64 code alone (portable build)";
    return __builtin_cpu_supports("avx2") ? "the AVX2 clones (the processor has AVX2)"
                                          : "the base x86-64 clones (no AVX2 on this processor)";
#else
    return "the portable code (no clones on this platform)";
#endif
}

const Size kCounts[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                        19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                        37, 38, 39, 40, 64, 257};
constexpr int kSeeds = 3;

struct Draw {
    std::mt19937_64 engine;
    // When set, halves() gives values that sums round (ties only by chance): the order in
    // which a node's costs are accumulated then shows in its labels.
    bool rounding = false;
    explicit Draw(std::uint64_t seed) : engine(seed) {}
    Size below(Size n) { return engine() % n; }
    double unit() { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    // Halves from lo to hi: sums and differences of a few stay exact, so ties survive.
    double halves(int lo, int hi) {
        const double x = 0.5 * static_cast<double>(lo + static_cast<int>(below(static_cast<Size>(hi - lo + 1))));
        return rounding ? x + 0.5 * unit() : x;
    }
    // A label that is often the last, or next to a four-label boundary.
    Size hot_label(Size labelCount) {
        switch (below(4)) {
            case 0: return labelCount - 1;
            case 1: return std::min(labelCount - 1, 4 * below(labelCount / 4 + 1) + below(2));
            default: return below(labelCount);
        }
    }
};

// Node i's costs, one per label: mostly high, one or two low labels (tied or not), now and
// then NaN, infinities and -0.0.
std::vector<double> node_costs(Draw& d, Size labelCount) {
    std::vector<double> c(labelCount);
    for (double& x : c) x = d.halves(6, 12);
    const Size a = d.hot_label(labelCount), b = d.hot_label(labelCount);
    c[a] = d.halves(0, 4);
    if (d.chance(0.5)) c[b] = d.chance(0.5) ? c[a] : d.halves(0, 4);
    for (double& x : c) {
        if (d.chance(0.03)) x = kNaN;
        else if (d.chance(0.01)) x = d.chance(0.5) ? kInf : -kInf;
        else if (d.chance(0.01)) x = -0.0;
    }
    if (d.chance(0.05)) c[0] = kNaN;
    return c;
}

// A starting label: mostly one of the L, often the last; sometimes fractional, or naming
// no label (0, negative, NaN, L + 0.5 acts as L, L + 1, infinity).
double start_label(Draw& d, Size labelCount) {
    const double L = static_cast<double>(labelCount);
    switch (d.below(16)) {
        case 0: return 0.0;
        case 1: return -1.0;
        case 2: return kNaN;
        case 3: return L + 1.0;
        case 4: return L + 0.5;
        case 5: return kInf;
        case 6: return 1.0 + static_cast<double>(d.below(labelCount)) + 0.75;
        case 7:
        case 8: return L;
        default: return 1.0 + static_cast<double>(d.hot_label(labelCount));
    }
}

// A 4-connected grid of `rows` x `cols` nodes (node r + c * rows), so that node i - 1 is a
// neighbour of node i. Each column's entries are stored in a random order (node i - 1's
// entry first, last or between the others), with now and then a diagonal entry, an entry
// of weight zero, or a further neighbour two columns away. Weights are halves from 0.5 to 3,
// one in ten negative (a neighbour then raises its label's cost).
Array grid(Draw& d, Size rows, Size cols) {
    const Size n = rows * cols;
    std::vector<mwIndex> jc{0}, ir;
    std::vector<double> v;
    for (Size i = 0; i < n; ++i) {
        std::vector<mwIndex> column;
        const Size r = i % rows;
        if (i >= rows) column.push_back(i - rows);
        if (r > 0) column.push_back(i - 1);
        if (r + 1 < rows) column.push_back(i + 1);
        if (i + rows < n) column.push_back(i + rows);
        if (d.chance(0.1)) column.push_back(i);
        if (d.chance(0.1) && i + 2 * rows < n) column.push_back(i + 2 * rows);
        std::shuffle(column.begin(), column.end(), d.engine);
        for (mwIndex k : column) {
            ir.push_back(k);
            v.push_back(d.chance(0.05) ? 0.0 : d.chance(0.1) ? -d.halves(1, 4) : d.halves(1, 6));
        }
        jc.push_back(ir.size());
    }
    return sparse(n, n, jc, ir, v);
}

std::string problem(const char* routine, Size labelCount, int seed) {
    return std::string(routine) + " with L = " + std::to_string(labelCount) + ", seed " +
           std::to_string(seed) + ", on " + vector_path();
}

TEST(LabelCountPaths, UniformLabelSweepAtEveryCount) {
    std::printf("uniform_label_sweep runs %s\n", vector_path());
    for (const Size labelCount : kCounts) {
        for (int seed = 0; seed < kSeeds; ++seed) {
            Draw d(labelCount * 100 + static_cast<Size>(seed));
            d.rounding = seed == 2;
            const Size rows = 5 + d.below(4), cols = 40, n = rows * cols;
            std::vector<double> u(n * labelCount), l(n);
            for (Size i = 0; i < n; ++i) {
                const std::vector<double> c = node_costs(d, labelCount);
                for (Size a = 0; a < labelCount; ++a) u[i + a * n] = c[a];  // row i
                l[i] = start_label(d, labelCount);
            }
            const Array U = full(n, labelCount, u), W = grid(d, rows, cols), L = column(l);
            const CallResult r = module("uniform_label_sweep").call(1, {U.get(), W.get(), L.get()});
            ASSERT_TRUE(succeeded(r)) << problem("uniform_label_sweep", labelCount, seed);
            const Array expected(reference_uniform(U.get(), W.get(), L.get()));
            ASSERT_TRUE(is_label_column(r.outputs[0].get(), elements(expected.get())))
                << problem("uniform_label_sweep", labelCount, seed);
        }
    }
}

TEST(LabelCountPaths, MatrixLabelSweepAtEveryCount) {
    std::printf("matrix_label_sweep runs %s\n", vector_path());
    for (const Size labelCount : kCounts) {
        for (int seed = 0; seed < kSeeds; ++seed) {
            Draw d(labelCount * 100 + 50 + static_cast<Size>(seed));
            d.rounding = seed == 2;
            const Size rows = 5 + d.below(4), cols = 40, n = rows * cols;
            std::vector<double> u, v(labelCount * labelCount), l(n);
            u.reserve(n * labelCount);
            for (Size i = 0; i < n; ++i) {
                const std::vector<double> c = node_costs(d, labelCount);
                u.insert(u.end(), c.begin(), c.end());  // column i
                l[i] = start_label(d, labelCount);
            }
            // Pair costs: zero on the diagonal, halves elsewhere, now and then NaN or +Inf.
            for (Size a = 0; a < labelCount; ++a) {
                for (Size b = 0; b < labelCount; ++b) {
                    double x = a == b ? 0.0 : d.halves(0, 4);
                    if (d.chance(0.01)) x = d.chance(0.5) ? kNaN : kInf;
                    v[a + b * labelCount] = x;
                }
            }
            const Array U = full(labelCount, n, u), V = full(labelCount, labelCount, v);
            const Array W = grid(d, rows, cols), L = column(l);
            const CallResult r =
                module("matrix_label_sweep").call(1, {U.get(), V.get(), W.get(), L.get()});
            ASSERT_TRUE(succeeded(r)) << problem("matrix_label_sweep", labelCount, seed);
            const Array expected(reference_matrix(U.get(), V.get(), W.get(), L.get()));
            ASSERT_TRUE(is_label_column(r.outputs[0].get(), elements(expected.get())))
                << problem("matrix_label_sweep", labelCount, seed);
        }
    }
}

}  // namespace
