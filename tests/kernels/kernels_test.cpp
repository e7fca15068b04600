// The four kernels and that of label_sweeps called directly, over plain arrays, with no host
// library: cases whose results follow from the documented rules alone, the reference's two
// ways of choosing the entries ThinColumns keeps held against each other, and every kernel
// against the reference on the random problems of the stand-in comparison, bit for bit.
// One file for every kernel with clones: Clang gives their resolvers external names, which
// clash when two files of one program include a kernel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kernels/SelectAnchors.h"
#include "kernels/ThinColumns.h"
#include "kernels/label_sweeps.h"
#include "kernels/matrix_label_sweep.h"
#include "kernels/uniform_label_sweep.h"
#include "mslabel_reference.h"
#include "random_problems.h"

namespace {

using namespace random_problems;
using mslabel::CscResult;
using mslabel::CscView;
using mslabel::DenseView;

CscView view(const SparseArrays& s) {
    return {s.rows, s.cols, s.colStarts.data(), s.rowIndices.data(), s.values.data()};
}

std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// A sparse matrix from its columns, each a list of (row, value) in storage order.
SparseArrays columns(Size rows, const std::vector<std::vector<std::pair<Index, double>>>& cols) {
    SparseArrays s;
    s.rows = rows;
    s.cols = cols.size();
    for (const auto& c : cols) {
        for (const auto& e : c) s.rowIndices.push_back(e.first), s.values.push_back(e.second);
        s.colStarts.push_back(s.rowIndices.size());
    }
    return s;
}

// The kernels' sweeps and passes, over copies of the inputs.
std::vector<double> uniform_sweep(Size n, Size labelCount, const std::vector<double>& u,
                                  const SparseArrays& w, std::vector<double> labels) {
    mslabel::uniform_label_sweep::sweep(DenseView{n, labelCount, u.data()}, view(w), labels.data());
    return labels;
}

std::vector<double> matrix_sweep(Size n, Size labelCount, const std::vector<double>& u,
                                 const std::vector<double>& v, const SparseArrays& w,
                                 std::vector<double> labels) {
    mslabel::matrix_label_sweep::sweep(DenseView{labelCount, n, u.data()},
                                       DenseView{labelCount, labelCount, v.data()}, view(w),
                                       labels.data());
    return labels;
}

std::vector<bool> anchors(const SparseArrays& nC, const std::vector<double>& order, double beta) {
    std::vector<unsigned char> marks(nC.cols, 0);
    mslabel::SelectAnchors::select_anchors(view(nC), {order.size(), order.data()}, beta,
                                           {marks.size(), marks.data()});
    return std::vector<bool>(marks.begin(), marks.end());
}

struct ThinOutput {
    Size room;
    std::vector<Index> colStarts, rowIndices;
    std::vector<double> values;
};

ThinOutput thin(const SparseArrays& p, Size k) {
    ThinOutput o;
    o.room = mslabel::ThinColumns::thinned_room(view(p), k);
    o.colStarts.assign(p.cols + 1, ~Index{0});
    o.rowIndices.assign(o.room, ~Index{0});
    o.values.assign(o.room, kNaN);
    const CscResult out{p.rows, p.cols, o.room, o.colStarts.data(), o.rowIndices.data(),
                        o.values.data()};
    mslabel::ThinColumns::thin_columns(view(p), k, out);
    return o;
}

// --- Cases fixed by the documented rules ----------------------------------------------------

// Three nodes in a path 0 - 1 - 2 with weight 1, two labels. Node 0 prefers label 2 by its
// own cost; node 1 sees node 0's new label 2 and node 2's old label 1 (ties go to the lower
// label); node 2 sees node 1's new label.
TEST(Kernels, SweepsSeeEarlierNodesNewLabels) {
    const SparseArrays w = columns(3, {{{1, 1.0}}, {{0, 1.0}, {2, 1.0}}, {{1, 1.0}}});
    // U N-by-L, row i: node i's costs of labels 1 and 2.
    const std::vector<double> u = {0.0, 0.0, 0.6, -3.0, 0.0, 0.0};
    EXPECT_EQ(uniform_sweep(3, 2, u, w, {1, 1, 1}), (std::vector<double>{2, 1, 1}));
    // The same choices under the pair cost V = 1 - eye(2): a neighbour adds its weight to
    // every label but its own, where the Potts sweep subtracts it from its own.
    const std::vector<double> ut = {0.0, -3.0, 0.0, 0.0, 0.6, 0.0};
    const std::vector<double> v = {0.0, 1.0, 1.0, 0.0};
    EXPECT_EQ(matrix_sweep(3, 2, ut, v, w, {1, 1, 1}), (std::vector<double>{2, 1, 1}));
}

// A neighbour label 0, NaN, L + 1 or +Inf names no label and is passed over; 2.9 acts as 2.
TEST(Kernels, SweepsPassOverLabelsThatNameNone) {
    const SparseArrays w = columns(2, {{{1, 1.0}}, {}});
    const std::vector<double> u = {0.5, 0.0, 0.0, 0.0};  // node 0: label 1 costs 0.5, label 2 0
    for (double other : {0.0, kNaN, 3.0, kInf, -1.0}) {
        EXPECT_EQ(uniform_sweep(2, 2, u, w, {1, other})[0], 2.0) << other;
    }
    EXPECT_EQ(uniform_sweep(2, 2, u, w, {1, 1.9})[0], 1.0);  // 1.9 acts as 1, cost 0.5 - 1
    EXPECT_EQ(uniform_sweep(2, 2, u, w, {1, 2.9})[0], 2.0);
}

// The diagonal of W is ignored; a NaN cost of label 1 keeps label 1; other NaN costs are
// never chosen; ties go to the lowest label.
TEST(Kernels, SweepsChooseTheDocumentedLeastCost) {
    const SparseArrays w = columns(1, {{{0, 100.0}}});
    EXPECT_EQ(uniform_sweep(1, 3, {kNaN, -1.0, -2.0}, w, {3}), (std::vector<double>{1}));
    EXPECT_EQ(uniform_sweep(1, 3, {0.0, kNaN, 0.0}, w, {3}), (std::vector<double>{1}));
    EXPECT_EQ(uniform_sweep(1, 3, {1.0, kNaN, 0.0}, w, {1}), (std::vector<double>{3}));
    EXPECT_EQ(uniform_sweep(1, 4, {2.0, 1.0, 1.0, 1.0}, w, {1}), (std::vector<double>{2}));
    EXPECT_EQ(matrix_sweep(1, 3, {1.0, kNaN, 0.0}, std::vector<double>(9, 1.0), w, {1}),
              (std::vector<double>{3}));
    EXPECT_EQ(uniform_sweep(3, 0, {}, columns(3, {{}, {}, {}}), {5, 0, kNaN}),
              (std::vector<double>{1, 1, 1}));
}

// Node 0 is taken; its column adds 0.5 to node 1 and 0.25 to node 2. With beta 0.25 node 1
// is refused and node 2 taken (equality takes it); a node named twice is tested afresh.
TEST(Kernels, SelectAnchorsTakesByTheDocumentedTest) {
    const SparseArrays nC = columns(3, {{{1, 0.5}, {2, 0.25}}, {}, {{0, 1.0}}});
    EXPECT_EQ(anchors(nC, {1, 2, 3}, 0.25), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(anchors(nC, {3.9, 1, 1}, 0.5), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(anchors(nC, {1, 2, 3}, kNaN), (std::vector<bool>{false, false, false}));
    // The order's test: every element in [1, N + 1), NaN refused.
    const std::vector<double> good = {1, 3.99, 2}, low = {1, 0.99, 2}, high = {1, 4, 2},
                              nan = {1, kNaN, 2};
    EXPECT_TRUE(mslabel::SelectAnchors::names_only_nodes(good.data(), 3));
    for (const auto* bad : {&low, &high, &nan}) {
        EXPECT_FALSE(mslabel::SelectAnchors::names_only_nodes(bad->data(), 3));
    }
}

// The documented ties: values 2, 2, 2, 1, 3, 2 in rows 0 to 5 keep rows 0, 1, 4 with
// maxD 3, rows 0, 4 with maxD 2, row 4 with maxD 1; five equal values keep rows 0 and 1 with
// maxD 2; NaN, 1, 2 keep the NaN with maxD 1, and 1, NaN, 2 keep the 2.
TEST(Kernels, ThinColumnsKeepsTheDocumentedEntries) {
    struct Case {
        std::vector<double> values;
        Size k;
        std::vector<Index> rows;
    };
    const Case cases[] = {
        {{2, 2, 2, 1, 3, 2}, 3, {0, 1, 4}}, {{2, 2, 2, 1, 3, 2}, 2, {0, 4}},
        {{2, 2, 2, 1, 3, 2}, 1, {4}},       {{1, 1, 1, 1, 1}, 2, {0, 1}},
        {{kNaN, 1, 2}, 1, {0}},             {{1, kNaN, 2}, 1, {2}},
        {{-5, -3}, 1, {1}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<Index, double>> column;
        for (Index r = 0; r < c.values.size(); ++r) column.push_back({r, c.values[r]});
        const SparseArrays p = columns(6, {column});
        const ThinOutput o = thin(p, c.k);
        EXPECT_EQ(o.rowIndices, c.rows) << "k " << c.k << ", first value " << c.values[0];
        const std::vector<reference::Entry> r =
            reference::thin_column(p.rowIndices.data(), p.values.data(), c.values.size(), c.k);
        ASSERT_EQ(r.size(), c.rows.size());
        for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].row, c.rows[i]);
    }
}

// A column of at most k entries is copied as stored (rows unsorted, values bit for bit);
// the room is the sum of min(n, k); k = 0 keeps nothing.
TEST(Kernels, ThinColumnsCopiesShortColumnsAndAsksExactRoom) {
    const double negativeZero = -0.0;
    const SparseArrays p =
        columns(4, {{{3, 1.0}, {0, negativeZero}, {2, 5.0}}, {}, {{1, 7.0}, {0, 8.0}}});
    const ThinOutput o = thin(p, 3);
    EXPECT_EQ(o.room, 5u);
    EXPECT_EQ(o.colStarts, (std::vector<Index>{0, 3, 3, 5}));
    EXPECT_EQ(o.rowIndices, (std::vector<Index>{3, 0, 2, 1, 0}));
    EXPECT_EQ(bits(o.values[1]), bits(negativeZero));
    EXPECT_EQ(thin(p, 2).rowIndices, (std::vector<Index>{2, 3, 1, 0}));
    const ThinOutput none = thin(p, 0);
    EXPECT_EQ(none.room, 0u);
    EXPECT_EQ(none.colStarts, (std::vector<Index>{0, 0, 0, 0}));
}

// The reference decides the kept entries by a stable sort where the cut is unique and by the
// heap steps elsewhere; where both apply they must agree, or one of them misreads the rules.
TEST(Kernels, ReferenceSortAndHeapAgreeWhereTheCutIsUnique) {
    int compared = 0;
    for (int seed = 0; seed < kProblems; ++seed) {
        const ThinProblem t(seed);
        const Size k = reference::count_of(t.maxD);
        for (Size j = 0; j < t.p.cols; ++j) {
            const Index first = t.p.colStarts[j];
            const Size n = t.p.colStarts[j + 1] - first;
            if (k == 0 || n <= k) continue;
            std::vector<Size> bySort;
            if (!reference::kept_by_sort(t.p.values.data() + first, n, k, bySort)) continue;
            std::vector<Size> byHeap = reference::kept_by_heap(t.p.values.data() + first, n, k);
            std::sort(bySort.begin(), bySort.end());
            std::sort(byHeap.begin(), byHeap.end());
            ASSERT_EQ(bySort, byHeap) << problem("ThinColumns", seed) << ", column " << j;
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);  // the problems hold enough thinned columns with a unique cut
}

// Scratch memory comes zero-filled, and a count whose bytes cannot be counted is an
// allocation failure, the one exception a routine lets through to the host.
TEST(Kernels, ScratchBufferIsZeroFilledAndFailsAsBadAlloc) {
    const auto empty = mslabel::scratch_buffer<double>(0);
    EXPECT_EQ(empty.size(), 0u);
    const auto buffer = mslabel::scratch_buffer<double>(1000);
    for (Size i = 0; i < buffer.size(); ++i) ASSERT_EQ(bits(buffer[i]), 0u) << i;
    EXPECT_THROW(mslabel::scratch_buffer<double>(~Size{0} / 4), std::bad_alloc);
    EXPECT_THROW(mslabel::scratch_buffer<double>(~Size{0}), std::bad_alloc);
}

// --- Every kernel against the reference ------------------------------------------------------

TEST(Kernels, UniformLabelSweepMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const UniformSweepProblem t(seed);
        if (t.n == 0) continue;  // the host side returns before the kernel
        const std::vector<double> got = uniform_sweep(t.n, t.labelCount, t.u, t.w, t.l);
        const std::vector<double> expected =
            reference::uniform_label_sweep(t.n, t.labelCount, t.u.data(), t.w.csc(), t.l.data());
        for (Size i = 0; i < t.n; ++i) {
            ASSERT_EQ(bits(got[i]), bits(expected[i])) << problem("uniform_label_sweep", seed);
        }
    }
}

TEST(Kernels, MatrixLabelSweepMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const MatrixSweepProblem t(seed);
        const std::vector<double> got = matrix_sweep(t.n, t.labelCount, t.u, t.v, t.w, t.l);
        const std::vector<double> expected = reference::matrix_label_sweep(
            t.n, t.labelCount, t.u.data(), t.v.data(), t.w.csc(), t.l.data());
        for (Size i = 0; i < t.n; ++i) {
            ASSERT_EQ(bits(got[i]), bits(expected[i])) << problem("matrix_label_sweep", seed);
        }
    }
}

TEST(Kernels, SelectAnchorsMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const AnchorProblem t(seed);
        ASSERT_EQ(anchors(t.nC, t.order, t.beta),
                  reference::select_anchors(t.nC.csc(), t.order.data(), t.beta))
            << problem("SelectAnchors", seed);
    }
}

TEST(Kernels, ThinColumnsMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const ThinProblem t(seed);
        const ThinOutput got = thin(t.p, reference::count_of(t.maxD));
        const reference::Thinned expected =
            reference::thin_columns(t.p.csc(), reference::count_of(t.maxD));
        ASSERT_EQ(got.room, expected.entries.size()) << problem("ThinColumns", seed);
        ASSERT_EQ(got.colStarts, expected.colStarts) << problem("ThinColumns", seed);
        for (Size e = 0; e < got.room; ++e) {
            ASSERT_EQ(got.rowIndices[e], expected.entries[e].row) << problem("ThinColumns", seed);
            ASSERT_EQ(bits(got.values[e]), bits(expected.entries[e].value))
                << problem("ThinColumns", seed);
        }
    }
}

// --- label_sweeps: the test of W's pattern, and the sweeps from every node and going on
// from the pending set, against the reference ------------------------------------------------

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
        costs, readers, marks, r.labels.data(), l.data(), start == nullptr, maxSweeps,
        mslabel::InterruptCheck{});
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
