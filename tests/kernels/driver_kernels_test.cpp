// The kernels of the driver's six routines called directly, over plain arrays, with no host
// library: cases whose results follow from the help files alone (ties, orders of summation,
// what is not read), and every kernel against the reference on random problems, bit for bit.
// The host side's argument tests (labels and aggregates in range, Nc, beta) are not the
// kernels' concern: every problem passes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "kernels/aggregate.h"
#include "kernels/anchor_couplings.h"
#include "kernels/anchors_from_couplings.h"
#include "kernels/assign_to_anchors.h"
#include "kernels/coupling_fault.h"
#include "kernels/label_energy.h"
#include "mslabel_reference.h"
#include "random_problems.h"

namespace {

using namespace random_problems;
using Entries = std::vector<std::vector<std::pair<Index, double>>>;

std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The same result: bit for bit, except that every NaN matches every NaN. A NaN's sign and
// payload are not part of a result: when both operands of an addition are NaN, x86 keeps the
// first one's, and compilers may swap the operands of +, so the kernel and the reference can
// give NaNs of opposite signs (Inf - Inf gives one with the sign bit set) from the same sums.
bool same(double a, double b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

// A sparse matrix from its columns, each a list of (row, value) in storage order.
SparseArrays columns(Size rows, const Entries& cols) {
    SparseArrays s;
    s.rows = rows;
    s.cols = cols.size();
    for (const auto& c : cols) {
        for (const auto& e : c) s.rowIndices.push_back(e.first), s.values.push_back(e.second);
        s.colStarts.push_back(s.rowIndices.size());
    }
    return s;
}

const double* or_null(const std::vector<double>& x) { return x.empty() ? nullptr : x.data(); }

mslabel::CscView view(const SparseArrays& s) {
    return {s.rows, s.cols, s.colStarts.data(), s.rowIndices.data(), s.values.data()};
}

// N numbers, or none for a null pointer.
mslabel::NumberView numbers(Size n, const double* x) { return {x ? n : 0, x}; }

// A sparse result as the kernels write it: column starts, and the entries they hold.
struct SparseOut {
    Size room = 0;
    std::vector<Index> colStarts, rowIndices;
    std::vector<double> values;
};

// --- The kernels, over copies of the inputs, their scratch and results poisoned where the
// kernel is to fill them ----------------------------------------------------------------

// U N-by-L without V, L-by-N with it; V L-by-L.
double energy(Size n, Size labelCount, const std::vector<double>& u, const std::vector<double>& v,
              const SparseArrays& w, const std::vector<double>& labels) {
    const mslabel::DenseView pair{labelCount, labelCount, v.data()};
    const mslabel::DenseView unary =
        v.empty() ? mslabel::DenseView{n, labelCount, u.data()} : mslabel::DenseView{labelCount, n, u.data()};
    return mslabel::kernels::label_energy(unary, v.empty() ? nullptr : &pair, view(w),
                                          numbers(n, labels.data()));
}

SparseOut couplings(const SparseArrays& w, const double* labels) {
    const mslabel::kernels::AnchorCouplings c(view(w), numbers(w.cols, labels));
    SparseOut o;
    o.room = c.room();
    o.colStarts.assign(w.cols + 1, ~Index{0});
    o.rowIndices.assign(o.room, ~Index{0});
    o.values.assign(o.room, kNaN);
    c.write({w.cols, w.cols, o.room, o.colStarts.data(), o.rowIndices.data(), o.values.data()});
    return o;
}

std::vector<bool> anchors(const SparseArrays& w, const double* labels,
                          const std::vector<double>& order, double beta) {
    std::vector<unsigned char> marks(w.cols, 0);
    mslabel::kernels::anchors_from_couplings(view(w), numbers(w.cols, labels),
                                             numbers(order.size(), order.data()), beta,
                                             {marks.size(), marks.data()});
    return std::vector<bool>(marks.begin(), marks.end());
}

std::vector<double> assign(const SparseArrays& w, const std::vector<unsigned char>& isAnchor,
                           const double* labels) {
    std::vector<double> assigned(w.cols, kNaN);
    mslabel::kernels::assign_to_anchors(view(w), {isAnchor.size(), isAnchor.data()},
                                        numbers(w.cols, labels), {w.cols, 1, assigned.data()});
    return assigned;
}

// In the result's layout: Nc-by-L without V, L-by-Nc with it.
std::vector<double> costs(Size n, Size labelCount, Size coarseCount, const std::vector<double>& u,
                          const std::vector<double>& v, const SparseArrays& w,
                          const std::vector<double>& aggregate) {
    std::vector<double> coarse(coarseCount * labelCount, 0.0);
    const bool potts = v.empty();
    const mslabel::DenseView pair{labelCount, labelCount, v.data()};
    const mslabel::DenseView unary =
        potts ? mslabel::DenseView{n, labelCount, u.data()} : mslabel::DenseView{labelCount, n, u.data()};
    const mslabel::DenseResult out = potts ? mslabel::DenseResult{coarseCount, labelCount, coarse.data()}
                                           : mslabel::DenseResult{labelCount, coarseCount, coarse.data()};
    mslabel::kernels::aggregate_costs(unary, potts ? nullptr : &pair, view(w),
                                      numbers(n, aggregate.data()), coarseCount, [&] { return out; });
    return coarse;
}

SparseOut coarse_couplings(const SparseArrays& w, const std::vector<double>& aggregate,
                           Size coarseCount) {
    mslabel::kernels::CoarseCouplings c(view(w), numbers(aggregate.size(), aggregate.data()),
                                        coarseCount);
    SparseOut o;
    o.room = c.room();
    o.colStarts.assign(coarseCount + 1, ~Index{0});
    o.rowIndices.assign(o.room, ~Index{0});
    o.values.assign(o.room, kNaN);
    c.write({coarseCount, coarseCount, o.room, o.colStarts.data(), o.rowIndices.data(),
             o.values.data()});
    return o;
}

// The entries a sparse result holds, column by column, as (row, value).
Entries held(const std::vector<Index>& colStarts, const std::vector<Index>& rowIndices,
             const std::vector<double>& values) {
    Entries out(colStarts.size() - 1);
    for (Size c = 0; c + 1 < colStarts.size(); ++c) {
        for (Index k = colStarts[c]; k < colStarts[c + 1]; ++k) {
            out[c].push_back({rowIndices[k], values[k]});
        }
    }
    return out;
}

// A sparse result against the reference's: column starts, rows, values bit for bit; the
// kernel's room at least what it holds (exactly, when `exactRoom`).
void expect_same(const SparseOut& got, const reference::Sparse& want, bool exactRoom,
                 const std::string& what) {
    ASSERT_EQ(got.colStarts, want.colStarts) << what;
    const Size count = want.values.size();
    if (exactRoom) {
        ASSERT_EQ(got.room, count) << what;
    } else {
        ASSERT_GE(got.room, count) << what;
    }
    for (Size k = 0; k < count; ++k) {
        ASSERT_EQ(got.rowIndices[k], want.rowIndices[k]) << what << ", entry " << k;
        ASSERT_TRUE(same(got.values[k], want.values[k]))
            << what << ", entry " << k << ": " << got.values[k] << ", the reference " << want.values[k];
    }
}

// A symmetric matrix of n nodes from its pairs (i, j, w), i < j, rows ascending.
SparseArrays symmetric(Size n, const std::vector<std::tuple<Index, Index, double>>& pairs) {
    Entries cols(n);
    for (const auto& [i, j, x] : pairs) cols[j].push_back({i, x}), cols[i].push_back({j, x});
    for (auto& c : cols) std::sort(c.begin(), c.end());
    return columns(n, cols);
}

// --- Cases fixed by the help files -------------------------------------------------------

// 1e16 + 1 rounds to 1e16 (a tie, to even), 1e16 + 2 is exact: sums that tell the orders of
// summation apart.
constexpr double kBig = 1e16;

TEST(DriverKernels, LabelEnergyReadsTheUpperTriangleAndAddsTheTwoSumsLast) {
    // The help's example: U = [0 1; 1 0; 0 1], W(1,2) = W(2,3) = 2, symmetric.
    const SparseArrays w = symmetric(3, {{0, 1, 2.0}, {1, 2, 2.0}});
    const std::vector<double> u = {0, 1, 0, 1, 0, 1}, ut = {0, 1, 1, 0, 0, 1};
    const std::vector<double> potts1eye = {0, 1, 1, 0};
    EXPECT_EQ(energy(3, 2, u, {}, w, {1, 1, 1}), 1.0);
    EXPECT_EQ(energy(3, 2, ut, potts1eye, w, {1, 2, 1}), 4.0);
    // V(a, b) with a the label of the node of lower index; the diagonal and the entries
    // below it are not read.
    const SparseArrays lower = columns(2, {{{0, 100.0}, {1, 100.0}}, {{0, 1.0}, {1, 100.0}}});
    const std::vector<double> v = {0, 5, 3, 0};  // V(2,1) = 5, V(1,2) = 3
    EXPECT_EQ(energy(2, 2, {0, 0, 0, 0}, v, lower, {2, 1}), 5.0);
    EXPECT_EQ(energy(2, 2, {0, 0, 0, 0}, v, lower, {1, 2}), 3.0);
    EXPECT_EQ(energy(2, 2, {0, 0, 0, 0}, {}, lower, {1, 2}), 1.0);
    // Unary 1e16 + 0 + 0, pairs 1 + 1, then added: 1e16 + 2. One running sum gives 1e16.
    const SparseArrays path = symmetric(3, {{0, 1, 1.0}, {1, 2, 1.0}});
    EXPECT_EQ(energy(3, 2, {kBig, 0, 0, 0, 0, 0}, {}, path, {1, 2, 1}), kBig + 2.0);
}

TEST(DriverKernels, AnchorCouplingsKeepsPositiveCouplingsOfEqualLabelsOverTheRowDegree) {
    // Path 1 - 2 - 3 of weights 1 and 3, a diagonal entry at node 2 and a negative (1, 3).
    const SparseArrays w = columns(3, {{{1, 1.0}, {2, -1.0}}, {{0, 1.0}, {1, 5.0}, {2, 3.0}},
                                       {{0, -1.0}, {1, 3.0}}});
    struct Case {
        std::vector<double> labels;
        Entries expected;
    };
    const Case cases[] = {
        {{}, {{{1, 0.25}}, {{0, 1.0}, {2, 1.0}}, {{1, 0.75}}}},
        {{1, 1, 2}, {{{1, 1.0}}, {{0, 1.0}}, {}}},
        {{kNaN, kNaN, 2}, {{}, {}, {}}},  // a NaN label counts no coupling
    };
    for (const Case& c : cases) {
        const SparseOut o = couplings(w, or_null(c.labels));
        EXPECT_EQ(held(o.colStarts, o.rowIndices, o.values), c.expected) << c.labels.size();
        EXPECT_EQ(o.room, o.colStarts.back());
    }
    // Node 2's degree adds its entries below the diagonal first (rows 3, 4: 1 and 1e16, to
    // 1e16), then row 1 above it (to 1e16); in stored order it would be 1e16 + 2.
    const SparseArrays order = symmetric(4, {{0, 1, 1.0}, {1, 2, 1.0}, {1, 3, kBig}});
    const SparseOut o = couplings(order, nullptr);
    ASSERT_EQ(o.rowIndices[0], 1u);  // column 1's entry of row 2
    EXPECT_EQ(o.values[0], 1.0 / kBig);
}

TEST(DriverKernels, AnchorsFromCouplingsTakesByTheNormalisedSums) {
    // Path 1 - 2 - 3 of weight 1: node 2's neighbours each hold all of their coupling in
    // it, and node 2 half of its own in each.
    const SparseArrays w = symmetric(3, {{0, 1, 1.0}, {1, 2, 1.0}});
    struct Case {
        std::vector<double> labels, order;
        double beta;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {{}, {2, 1, 3}, 0.3, {false, true, false}},
        {{}, {1, 2, 3}, 0.5, {true, true, false}},  // node 2's sum 0.5: equality takes it
        {{}, {1, 2, 3}, 0.49, {true, false, true}},
        {{}, {1.9, 1, 1}, 0.49, {true, false, false}},  // 1.9 names node 1; node 1 again
        {{}, {1, 2, 3}, kNaN, {false, false, false}},
        {{1, 2, 2}, {1, 2, 3}, 0.3, {true, true, false}},  // node 1 couples to none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(anchors(w, or_null(c.labels), c.order, c.beta), c.expected) << c.beta;
    }
}

TEST(DriverKernels, AssignToAnchorsTakesTheStrongestAnchorAndTheLowestNumberOnATie) {
    struct Case {
        const char* what;
        SparseArrays w;
        std::vector<unsigned char> isAnchor;
        std::vector<double> labels, expected;
    };
    const Case cases[] = {
        {"the help's example", symmetric(3, {{0, 1, 1.0}, {1, 2, 2.0}}), {1, 0, 1}, {}, {1, 2, 2}},
        // Node 2 (of column rows 3, 0, stored so) ties at 2 between anchors 1 and 2: anchor 1.
        {"a tie", columns(4, {{}, {}, {{3, 2.0}, {0, 2.0}, {1, 1.0}}, {}}), {1, 0, 0, 1}, {},
         {1, 0, 1, 2}},
        {"a tie at +Inf", columns(3, {{}, {{2, kInf}, {0, kInf}}, {}}), {1, 0, 1}, {}, {1, 1, 2}},
        // Only couplings above 0, off the diagonal, and of equal labels count.
        {"labels", columns(3, {{}, {{0, 5.0}, {2, 1.0}}, {}}), {1, 0, 1}, {1, 2, 2}, {1, 2, 2}},
        {"nothing counts",
         columns(4, {{}, {{0, 0.0}, {1, 7.0}, {2, -1.0}, {3, kNaN}}, {}, {}}), {1, 0, 1, 1}, {},
         {1, 0, 2, 3}},
        // An anchor keeps its own number, whatever its couplings.
        {"anchors", symmetric(2, {{0, 1, 9.0}}), {1, 1}, {}, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assign(c.w, c.isAnchor, or_null(c.labels)), c.expected) << c.what;
    }
}

TEST(DriverKernels, AggregateCostsSumsInNodeOrderAndAddsTheInsidePairsLast) {
    const SparseArrays none = columns(3, {{}, {}, {}});
    // The help's example: U = [1 2; 3 4; 5 6], aggregates [1 2 1] gives [6 8; 3 4].
    EXPECT_EQ(costs(3, 2, 2, {1, 3, 5, 2, 4, 6}, {}, none, {1, 2, 1}),
              (std::vector<double>{6, 3, 8, 4}));
    // An aggregate without members costs 0; 1e16, 1, 1 in node order sum to 1e16.
    EXPECT_EQ(costs(3, 1, 2, {kBig, 1, 1}, {}, none, {2, 2, 2}), (std::vector<double>{0, kBig}));
    // Under V (U L-by-N): aggregate 1 = nodes 1, 2 with W(1,2) = 2 inside (W(2,1) = 50 and
    // the diagonal are not read), aggregate 2 = node 3, coupled to node 2 across.
    const SparseArrays w = columns(3, {{{0, 9.0}, {1, 50.0}}, {{0, 2.0}, {2, 4.0}}, {{1, 4.0}}});
    const std::vector<double> v = {10, 7, 7, 100};  // V(1,1) = 10, V(2,2) = 100
    EXPECT_EQ(costs(3, 2, 2, {1, 2, 3, 4, 5, 6}, v, w, {1, 1, 2}),
              (std::vector<double>{1 + 3 + 20, 2 + 4 + 200, 5, 6}));
    // The inside product is added last: (1e16 + 1) + 1 * 1 is 1e16, not 1e16 + 2.
    const SparseArrays pair = symmetric(2, {{0, 1, 1.0}});
    EXPECT_EQ(costs(2, 1, 1, {kBig, 1}, {1}, pair, {1, 1}), (std::vector<double>{kBig}));
}

TEST(DriverKernels, AggregateCouplingsSumsBetweenAggregatesSymmetricallyWithoutZeros) {
    struct Case {
        const char* what;
        SparseArrays w;
        std::vector<double> aggregate;
        Size coarseCount;
        Entries expected;
    };
    const Case cases[] = {
        // The help's example: path weights 1, 2, 3, aggregates [1 1 2 2] give [0 2; 2 0].
        {"the help's example", symmetric(4, {{0, 1, 1.0}, {1, 2, 2.0}, {2, 3, 3.0}}),
         {1, 1, 2, 2}, 2, {{{1, 2.0}}, {{0, 2.0}}}},
        // Only W(i, j) with aggregate(i) < aggregate(j) is read: node 1 is in aggregate 2,
        // so W(2,1) = 5 counts and W(1,2) = 7 does not.
        {"the upper triangle of the aggregates", columns(2, {{{1, 5.0}}, {{0, 7.0}}}), {2, 1}, 2,
         {{{1, 5.0}}, {{0, 5.0}}}},
        // Aggregates 1 and 2 cancel (1 - 1) and are not stored; 2 and 3 hold 4.
        {"a zero sum", symmetric(4, {{0, 1, 1.0}, {0, 2, -1.0}, {2, 3, 4.0}}), {1, 2, 2, 3}, 3,
         {{}, {{2, 4.0}}, {{1, 4.0}}}},
        // Members of aggregate 2 (nodes 2, 3) in node order, stored order within: (1e16 +
        // 1) + 1 = 1e16.
        {"the order of the sum", columns(4, {{}, {{0, kBig}}, {{3, 1.0}, {0, 1.0}}, {}}),
         {1, 2, 2, 1}, 2, {{{1, kBig}}, {{0, kBig}}}},
        {"an empty aggregate", symmetric(2, {{0, 1, 3.0}}), {1, 3}, 3, {{{2, 3.0}}, {}, {{0, 3.0}}}},
        {"no aggregate", columns(0, {}), {}, 0, {}},
    };
    for (const Case& c : cases) {
        const SparseOut o = coarse_couplings(c.w, c.aggregate, c.coarseCount);
        EXPECT_EQ(held(o.colStarts, o.rowIndices, o.values), c.expected) << c.what;
        EXPECT_LE(o.colStarts.back(), o.room) << c.what;
    }
}

// --- Every kernel against the reference --------------------------------------------------

TEST(DriverKernels, LabelEnergyMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const EnergyProblem t(seed);
        const double got = energy(t.n, t.labelCount, t.u, t.v, t.w, t.l);
        const double want = reference::label_energy(t.n, t.labelCount, t.u.data(), or_null(t.v),
                                                    t.w.csc(), t.l.data());
        ASSERT_TRUE(same(got, want)) << problem("label_energy", seed) << ": " << got << ", the reference " << want;
    }
}

TEST(DriverKernels, AnchorCouplingsMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const CouplingProblem t(seed, false);
        expect_same(couplings(t.w, t.labelsOrNull()),
                    reference::anchor_couplings(t.w.csc(), t.labelsOrNull()), true,
                    problem("anchor_couplings", seed));
    }
}

TEST(DriverKernels, AnchorsFromCouplingsMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const CouplingProblem t(seed, true);
        ASSERT_EQ(anchors(t.w, t.labelsOrNull(), t.order, t.beta),
                  reference::anchors_from_couplings(t.w.csc(), t.labelsOrNull(), t.order.data(),
                                                    t.beta))
            << problem("anchors_from_couplings", seed);
    }
}

TEST(DriverKernels, AssignToAnchorsMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const AssignProblem t(seed);
        const std::vector<double> got = assign(t.w, t.isAnchor, t.labelsOrNull());
        const std::vector<double> want =
            reference::assign_to_anchors(t.w.csc(), t.isAnchor.data(), t.labelsOrNull());
        for (Size p = 0; p < t.n; ++p) {
            ASSERT_EQ(bits(got[p]), bits(want[p])) << problem("assign_to_anchors", seed) << ", node " << p;
        }
    }
}

TEST(DriverKernels, AggregateCostsMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const AggregateProblem t(seed);
        const std::vector<double> got = costs(t.n, t.labelCount, t.coarseCount, t.u, t.v, t.w, t.aggregate);
        const std::vector<double> want =
            reference::aggregate_costs(t.n, t.labelCount, t.coarseCount, t.u.data(), or_null(t.v),
                                       t.w.csc(), t.aggregate.data());
        ASSERT_EQ(got.size(), want.size()) << problem("aggregate_costs", seed);
        for (Size e = 0; e < got.size(); ++e) {
            ASSERT_TRUE(same(got[e], want[e]))
                << problem("aggregate_costs", seed) << ", element " << e << ": " << got[e]
                << ", the reference " << want[e];
        }
    }
}

TEST(DriverKernels, AggregateCouplingsMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const AggregateProblem t(seed);
        expect_same(coarse_couplings(t.w, t.aggregate, t.coarseCount),
                    reference::aggregate_couplings(t.w.csc(), t.aggregate.data(), t.coarseCount),
                    false, problem("aggregate_couplings", seed));
    }
}

TEST(DriverKernels, CouplingFaultMatchesTheReference) {
    for (int seed = 0; seed < kProblems; ++seed) {
        const FaultProblem t(seed);
        const mslabel::kernels::CouplingFault f = mslabel::kernels::coupling_fault(
            {t.n, t.n, t.w.colStarts.data(), t.w.rowIndices.data(), t.w.values.data()});
        std::vector<double> got{0.0, 0.0, 0.0};
        if (f.kind != mslabel::kernels::CouplingFaultKind::None) {
            got = {static_cast<double>(static_cast<int>(f.kind)), static_cast<double>(f.row + 1),
                   static_cast<double>(f.col + 1)};
        }
        ASSERT_EQ(got, reference::coupling_fault(t.w.csc())) << problem("coupling_fault", seed);
    }
}

}  // namespace
