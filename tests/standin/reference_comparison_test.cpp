// Every routine, called through the stand-in host, against the reference
// (tests/reference/mslabel_reference.h) on many random problems, small and medium
// (tests/reference/random_problems.h), bit for bit. The modules come from
// MSLABEL_MODULE_DIR; the build runs this test on the modules as shipped and on a build of
// them that keeps the portable code alone, and the plain-paths build on its own modules.
#include <algorithm>
#include <utility>

#include "fixtures.h"
#include "mslabel_reference.h"
#include "random_problems.h"

namespace {

using namespace fixtures;
using namespace random_problems;

const standin::Module& module(const char* name) {
    static std::vector<std::pair<std::string, std::unique_ptr<standin::Module>>> loaded;
    for (auto& m : loaded) {
        if (m.first == name) return *m.second;
    }
    const std::string path = std::string(MSLABEL_MODULE_DIR) + "/" + name + ".mexa64";
    loaded.emplace_back(name, std::make_unique<standin::Module>(path));
    return *loaded.back().second;
}

Array host_sparse(const SparseArrays& s) {
    return sparse(s.rows, s.cols, s.colStarts, s.rowIndices, s.values);
}

TEST(ReferenceComparison, UniformLabelSweep) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const UniformSweepProblem t(seed);
        const Array U = full(t.n, t.labelCount, t.u), L = t.labelsAsRow ? row(t.l) : column(t.l);
        const Array W = host_sparse(t.w);
        const CallResult r = module("uniform_label_sweep").call(1, {U.get(), W.get(), L.get()});
        ASSERT_TRUE(succeeded(r)) << problem("uniform_label_sweep", seed);
        const std::vector<double> expected =
            reference::uniform_label_sweep(t.n, t.labelCount, t.u.data(), t.w.csc(), t.l.data());
        ASSERT_TRUE(is_label_column(r.outputs[0].get(), expected))
            << problem("uniform_label_sweep", seed);
    }
}

TEST(ReferenceComparison, MatrixLabelSweep) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const MatrixSweepProblem t(seed);
        const Array U = full(t.labelCount, t.n, t.u), V = full(t.labelCount, t.labelCount, t.v);
        const Array L = column(t.l), W = host_sparse(t.w);
        const CallResult r =
            module("matrix_label_sweep").call(1, {U.get(), V.get(), W.get(), L.get()});
        ASSERT_TRUE(succeeded(r)) << problem("matrix_label_sweep", seed);
        const std::vector<double> expected = reference::matrix_label_sweep(
            t.n, t.labelCount, t.u.data(), t.v.data(), t.w.csc(), t.l.data());
        ASSERT_TRUE(is_label_column(r.outputs[0].get(), expected))
            << problem("matrix_label_sweep", seed);
    }
}

TEST(ReferenceComparison, SelectAnchors) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const AnchorProblem t(seed);
        const Array nC = host_sparse(t.nC), order = column(t.order), beta = scalar(t.beta);
        const CallResult r = module("SelectAnchors").call(1, {nC.get(), order.get(), beta.get()});
        ASSERT_TRUE(succeeded(r)) << problem("SelectAnchors", seed);
        const std::vector<bool> expected =
            reference::select_anchors(t.nC.csc(), t.order.data(), t.beta);
        const mxArray* got = r.outputs[0].get();
        ASSERT_TRUE(mxIsLogical(got) && mxGetM(got) == 1 && mxGetN(got) == t.n)
            << problem("SelectAnchors", seed);
        for (Size p = 0; p < t.n; ++p) {
            ASSERT_EQ(mxGetLogicals(got)[p], expected[p])
                << problem("SelectAnchors", seed) << ", node " << p + 1;
        }
    }
}

// The result must be the reference's entry for entry: column starts, rows (as stored for a
// column not thinned, ascending for a thinned one), values bit for bit, and room for
// exactly the entries kept.
TEST(ReferenceComparison, ThinColumns) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const ThinProblem t(seed);
        const Array P = host_sparse(t.p), k = scalar(t.maxD);
        const CallResult r = module("ThinColumns").call(1, {P.get(), k.get()});
        ASSERT_TRUE(succeeded(r)) << problem("ThinColumns", seed);
        const reference::Thinned expected =
            reference::thin_columns(t.p.csc(), reference::count_of(t.maxD));
        const Csc got = stored(r.outputs[0].get());
        ASSERT_EQ(mxGetNzmax(r.outputs[0].get()), expected.entries.size())
            << problem("ThinColumns", seed);
        ASSERT_EQ(got.colStarts, expected.colStarts) << problem("ThinColumns", seed);
        for (Size e = 0; e < expected.entries.size(); ++e) {
            ASSERT_EQ(got.rowIndices[e], expected.entries[e].row)
                << problem("ThinColumns", seed) << ", entry " << e;
            ASSERT_EQ(bits(got.values[e]), bits(expected.entries[e].value))
                << problem("ThinColumns", seed) << ", entry " << e;
        }
    }
}

}  // namespace
