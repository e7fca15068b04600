// The kernel of label_sweeps called directly: the test of W's pattern that decides whether
// the readers of a node are its own column, and the sweeps against the reference on the
// random problems of the one-sweep comparisons, from every node and then going on from the
// pending set.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernels/label_sweeps.h"
#include "mslabel_reference.h"
#include "random_problems.h"

namespace {

using namespace random_problems;
using mslabel::CscView;
using mslabel::DenseView;

CscView view(const SparseArrays& s) {
    return {s.rows, s.cols, s.colStarts.data(), s.rowIndices.data(), s.values.data()};
}

TEST(LabelSweepsKernel, TellsASymmetricPatternFromOthers) {
    for (int seed = 0; seed < 100; ++seed) {
        Draw d(static_cast<std::uint64_t>(seed) + 500);
        SparseArrays w = symmetric_couplings(d, 1 + d.below(40), 5);
        ASSERT_TRUE(mslabel::label_sweeps::pattern_is_symmetric(view(w))) << seed;
        // Values play no part: only the pattern counts.
        for (double& x : w.values) x = d.value();
        ASSERT_TRUE(mslabel::label_sweeps::pattern_is_symmetric(view(w))) << seed;
        // Without one off-diagonal entry it is no longer symmetric.
        for (Size j = 0; j < w.cols; ++j) {
            const Index first = w.colStarts[j];
            if (first == w.colStarts[j + 1] || w.rowIndices[first] == j) continue;
            w.rowIndices.erase(w.rowIndices.begin() + static_cast<std::ptrdiff_t>(first));
            w.values.erase(w.values.begin() + static_cast<std::ptrdiff_t>(first));
            for (Size k = j + 1; k <= w.cols; ++k) --w.colStarts[k];
            ASSERT_FALSE(mslabel::label_sweeps::pattern_is_symmetric(view(w))) << seed;
            break;
        }
    }
    // Symmetric, but a column's rows stored descending: not taken as symmetric.
    const std::vector<Index> starts{0, 2, 3, 4}, rows{2, 1, 0, 0};
    const std::vector<double> values{1, 1, 1, 1};
    EXPECT_FALSE(mslabel::label_sweeps::pattern_is_symmetric(
        CscView{3, 3, starts.data(), rows.data(), values.data()}));
}

// The kernel's sweeps over copies of the labels; `start` null is every node.
reference::Sweeps kernel_sweeps(Size n, Size labelCount, const std::vector<double>& u,
                                const std::vector<double>* v, const SparseArrays& w,
                                const std::vector<double>& l, Size maxSweeps,
                                const std::vector<bool>* start) {
    const bool potts = v == nullptr;
    const DenseView pair{labelCount, labelCount, potts ? nullptr : v->data()};
    const mslabel::label_sweeps::Costs costs{
        potts ? DenseView{n, labelCount, u.data()} : DenseView{labelCount, n, u.data()},
        potts ? nullptr : &pair, view(w), labelCount};
    const mslabel::label_sweeps::Readers readers(costs.weights);
    std::vector<std::uint64_t> words((n + 63) / 64, 0);
    const mslabel::label_sweeps::Marks marks{words.data()};
    std::unique_ptr<bool[]> flags;
    if (start != nullptr) {
        flags.reset(new bool[n]);
        std::copy(start->begin(), start->end(), flags.get());
        mslabel::label_sweeps::mark_start<bool>(readers, marks, n, flags.get(), nullptr);
    }
    reference::Sweeps r;
    r.labels = l;
    const mslabel::label_sweeps::Outcome o = mslabel::label_sweeps::sweeps(
        costs, readers, marks, r.labels.data(), l.data(), start == nullptr, maxSweeps);
    r.sweeps = o.sweeps;
    r.visits = o.visits;
    for (Size i = 0; i < n; ++i) r.pending.push_back(marks.test(i));
    return r;
}

void expect_same(const reference::Sweeps& got, const reference::Sweeps& expected, int seed) {
    ASSERT_EQ(got.labels.size(), expected.labels.size()) << seed;
    for (Size i = 0; i < got.labels.size(); ++i) {
        std::uint64_t a, b;
        std::memcpy(&a, &got.labels[i], sizeof a);
        std::memcpy(&b, &expected.labels[i], sizeof b);
        ASSERT_EQ(a, b) << "problem " << seed << ", node " << i;
    }
    ASSERT_EQ(got.sweeps, expected.sweeps) << seed;
    ASSERT_EQ(got.visits, expected.visits) << seed;
    ASSERT_EQ(got.pending, expected.pending) << seed;
}

// Three sweeps from every node, then up to 40 from the pending set.
template <typename Problem>
void compare(const Problem& t, const std::vector<double>* v, int seed) {
    const auto run_reference = [&](const std::vector<double>& l, Size maxSweeps,
                                   const std::vector<bool>* start) {
        std::unique_ptr<bool[]> flags;
        if (start != nullptr) {
            flags.reset(new bool[t.n]);
            std::copy(start->begin(), start->end(), flags.get());
        }
        return reference::label_sweeps(t.n, t.labelCount, t.u.data(), v ? v->data() : nullptr,
                                       t.w.csc(), l.data(), maxSweeps, flags.get(), nullptr);
    };
    const reference::Sweeps first = kernel_sweeps(t.n, t.labelCount, t.u, v, t.w, t.l, 3, nullptr);
    expect_same(first, run_reference(t.l, 3, nullptr), seed);
    const reference::Sweeps next =
        kernel_sweeps(t.n, t.labelCount, t.u, v, t.w, first.labels, 40, &first.pending);
    expect_same(next, run_reference(first.labels, 40, &first.pending), seed);
}

TEST(LabelSweepsKernel, PottsMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) compare(UniformSweepProblem(seed), nullptr, seed);
}

TEST(LabelSweepsKernel, MatrixMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const MatrixSweepProblem t(seed);
        compare(t, &t.v, seed);
    }
}

}  // namespace
