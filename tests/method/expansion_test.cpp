// The method benchmark's alpha-expansion comparator against brute force on tiny problems,
// and its problem files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "expansion.h"
#include "problem.h"

namespace {

using mslabel_bench::Expansion;
using mslabel_bench::PairCost;
using mslabel_bench::Problem;
using mslabel_bench::Random;

// The energy straight from its definition, on the problem's doubles.
double energy_of(const Problem& p, const std::vector<int>& l) {
    // Labels count from 0 here. U is stored node first, so node i's cost of label a sits at i + N
    // * a: with N = 10, node 3 holding label 2 reads U[23].
    double e = 0;
    for (int64_t i = 0; i < p.N; ++i) e += p.U[static_cast<size_t>(i + p.N * l[static_cast<size_t>(i)])];
    // Each stored pair is charged once, V being read column by column at a + L * b. Whole-number
    // costs this small add exactly in doubles, which is what lets the tests compare energies with
    // == instead of a tolerance.
    for (size_t k = 0; k < p.pw.size(); ++k)
        e += p.pw[k] * p.V[static_cast<size_t>(l[static_cast<size_t>(p.pi[k])] +
                                               p.L * l[static_cast<size_t>(p.pj[k])])];
    return e;
}

// A random graph of N nodes (each pair coupled with probability 1/2, weights 1 to 6),
// unary costs 0 to 20, and the pair cost V(a,b) = min(|a-b|, truncation) + offset (Potts
// for truncation 1; an offset keeps every move submodular and makes V(alpha,alpha) count).
Problem random_problem(Random& rng, int N, int L, int truncation, int offset = 0) {
    // Fills in the sizes N and L, the costs and the pairs; rows, cols and potts are not set here.
    // The generator comes in by reference, so successive calls go on through its draws and an
    // added or dropped draw changes every later problem.
    Problem p;
    p.N = N;
    p.L = L;
    p.U.resize(static_cast<size_t>(N * L));
    for (double& u : p.U) u = rng.below(21);
    p.V.resize(static_cast<size_t>(L * L));
    for (int a = 0; a < L; ++a)
        for (int b = 0; b < L; ++b) p.V[static_cast<size_t>(a + L * b)] = std::min(std::abs(a - b), truncation) + offset;
    // Starting j at i + 1 lists an unordered pair at most once and leaves out self-pairs, so
    // energy_of counts no coupling twice.
    for (int i = 0; i < N; ++i)
        for (int j = i + 1; j < N; ++j)
            if (rng.below(2)) {
                p.pi.push_back(i);
                p.pj.push_back(j);
                p.pw.push_back(1 + rng.below(6));
            }
    return p;
}

struct Case { int N, L, truncation, offset; };

// N stays at 10 or below because the test of single moves evaluates 2^N labellings for each label.
// The last two cases have a non-zero offset: {8, 5, 2, 1} gives V(0,0) = 1, V(0,1) = 2 and V(0,4)
// = 3.
const Case cases[] = {{10, 2, 1, 0}, {9, 3, 1, 0}, {8, 4, 1, 0}, {8, 5, 1, 0}, {9, 3, 2, 0},
                      {8, 4, 2, 0},  {8, 5, 3, 0}, {7, 6, 2, 0}, {8, 4, 1, 2}, {8, 5, 2, 1}};

TEST(ExpansionMove, ReachesTheBestMoveOfItsLabel) {
    Random rng(7);
    for (const Case& c : cases)
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE("N " + std::to_string(c.N) + ", L " + std::to_string(c.L) + ", truncation " +
                          std::to_string(c.truncation) + ", offset " + std::to_string(c.offset) + ", trial " + std::to_string(trial));
            const Problem p = random_problem(rng, c.N, c.L, c.truncation, c.offset);
            // One Expansion serves all the labels of a trial, and l carries over too: the move for
            // alpha = 1 starts from the labelling that the move for alpha = 0 left.
            Expansion expansion(p);
            std::vector<int> l(static_cast<size_t>(c.N));
            for (int& x : l) x = rng.below(c.L);
            for (int alpha = 0; alpha < c.L; ++alpha) {
                // Every set of nodes switched to alpha.
                double best = energy_of(p, l);
                const double current = best;
                // Bit i of set says whether node i switches: set = 5 switches nodes 0 and 2. Set 0
                // is the labelling as it stands, and nodes already on alpha merely make some sets
                // give the same labelling. The shift needs N below 32.
                for (uint32_t set = 0; set < (1u << c.N); ++set) {
                    std::vector<int> m = l;
                    for (int i = 0; i < c.N; ++i)
                        if (set >> i & 1) m[static_cast<size_t>(i)] = alpha;
                    best = std::min(best, energy_of(p, m));
                }
                const std::vector<int> before = l;
                // The move rewrites l in place and returns the energy it reached, given the energy
                // it starts from. The two checks below differ: the first tests the reported
                // energy, the second the energy of the labels actually left in l.
                const int64_t e = expansion.move(l, alpha, static_cast<int64_t>(current));
                EXPECT_EQ(static_cast<double>(e), best) << "alpha " << alpha;
                EXPECT_EQ(energy_of(p, l), best) << "alpha " << alpha;
                // Reaching the best energy is not enough: a node may keep its label or take alpha,
                // but not go to a third label.
                for (int i = 0; i < c.N; ++i) {
                    if (l[static_cast<size_t>(i)] != before[static_cast<size_t>(i)]) {
                        EXPECT_EQ(l[static_cast<size_t>(i)], alpha) << "node " << i;
                    }
                }
                // Another set of switches can tie with the current energy. The move must not take
                // it, or labels could change without any gain.
                if (best == current) {
                    EXPECT_EQ(l, before);  // no better move: nothing changes
                }
            }
        }
}

TEST(ExpansionMove, OneCutIsTheExactMinimumForTwoLabels) {
    Random rng(11);
    for (int trial = 0; trial < 30; ++trial) {
        // N runs from 4 to 10 and starts over: trial 0 has 4 nodes, trial 6 has 10 and trial 7 has
        // 4 again.
        const int N = 4 + trial % 7;
        const Problem p = random_problem(rng, N, 2, 1);
        double least = 1e300;
        // With two labels the bits of set are the labels themselves, so this loop covers all 2^N
        // labellings and least is the global minimum.
        for (uint32_t set = 0; set < (1u << N); ++set) {
            std::vector<int> m(static_cast<size_t>(N));
            for (int i = 0; i < N; ++i) m[static_cast<size_t>(i)] = set >> i & 1;
            least = std::min(least, energy_of(p, m));
        }
        Expansion expansion(p);
        for (int alpha = 0; alpha < 2; ++alpha) {
            // From a labelling with no node on alpha, switching a set of nodes can produce any
            // two-label labelling. The best single move is therefore the global minimum, for
            // either alpha.
            std::vector<int> l(static_cast<size_t>(N), 1 - alpha);  // all on the other label
            expansion.move(l, alpha, static_cast<int64_t>(energy_of(p, l)));
            EXPECT_EQ(energy_of(p, l), least) << "trial " << trial << ", alpha " << alpha;
        }
    }
}

TEST(Expansion, RunReportsTheEnergyOfItsLabellingAndEndsAtAFixedPoint) {
    const mslabel_bench::Recipe recipes[] = {
        {"potts-4", 23, 31, 5, PairCost::potts, 0, 4, false, 6, 3},
        {"tlin-8c", 29, 17, 7, PairCost::truncated_linear, 2, 8, true, 6, 4}};
    for (const auto& recipe : recipes) {
        SCOPED_TRACE(recipe.name);
        const Problem p = mslabel_bench::generate(recipe);
        Expansion expansion(p);
        std::vector<int> l = mslabel_bench::least_cost_labels(p);
        const double start = energy_of(p, l);
        const auto cycles = expansion.run(l, 100, std::chrono::steady_clock::now());
        ASSERT_FALSE(cycles.empty());
        EXPECT_EQ(static_cast<double>(cycles.back().energy), energy_of(p, l));
        // Strictly less, so the starting labels must leave room for improvement: a recipe whose
        // least-cost labels were already a fixed point would fail here.
        EXPECT_LT(static_cast<double>(cycles.front().energy), start);
        for (size_t c = 1; c < cycles.size(); ++c) {
            // A cycle that took a move must have lowered the energy strictly; one that took none
            // must report the same energy as the cycle before.
            if (cycles[c].moves_taken > 0)
                EXPECT_LT(cycles[c].energy, cycles[c - 1].energy);
            else
                EXPECT_EQ(cycles[c].energy, cycles[c - 1].energy);
        }
        EXPECT_EQ(cycles.back().moves_taken, 0);
        // At the fixed point no move of any label lowers the energy.
        for (int alpha = 0; alpha < p.L; ++alpha) {
            // The move works on a copy, so each label is tried from the final labelling itself and
            // l stays available for the comparison.
            std::vector<int> m = l;
            EXPECT_GE(expansion.move(m, alpha, cycles.back().energy), cycles.back().energy);
            EXPECT_EQ(m, l);
        }
    }
}

TEST(Expansion, RefusesWhatItCannotMinimise) {
    Random rng(5);
    Problem p = random_problem(rng, 6, 4, 2);
    EXPECT_TRUE(mslabel_bench::expansion_applies(p.V, p.L));
    Problem quadratic = p;  // min((a-b)^2, 9): V(0,2) = 4 > V(0,1) + V(1,2) = 2
    // With 4 labels the largest square is 3 * 3 = 9, so the cap of 9 changes nothing and these are
    // plain squared differences.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) quadratic.V[static_cast<size_t>(a + 4 * b)] = std::min((a - b) * (a - b), 9);
    EXPECT_FALSE(mslabel_bench::expansion_applies(quadratic.V, quadratic.L));
    EXPECT_THROW(Expansion{quadratic}, std::invalid_argument);
    // This copy and the next each spoil one number of p, whose pair cost was accepted above, so
    // the exception can be traced to that number.
    Problem fraction = p;
    fraction.U[3] = 0.5;
    EXPECT_THROW(Expansion{fraction}, std::invalid_argument);
    Problem negative = p;
    // Needs at least one pair in the drawn graph. Six nodes offer 15 pairs, each kept by a draw,
    // so a new seed or a smaller N must still leave one.
    negative.pw[0] = -1;
    EXPECT_THROW(Expansion{negative}, std::invalid_argument);
}

// The pair costs as named, on both pictures, and whether expansion applies to them.
TEST(Generate, PairCostsAreTheNamedOnes) {
    struct PairCase { PairCost pair; int L, truncation; mslabel_bench::Picture picture; };
    // The truncation caps the finished cost, not the label difference: for the squared costs 9 is
    // reached at a difference of 3 and 576 at 24. The Potts case carries 0, which the expected
    // value below does not read.
    const PairCase pair_cases[] = {{PairCost::potts, 7, 0, mslabel_bench::Picture::voronoi},
                              {PairCost::truncated_linear, 9, 3, mslabel_bench::Picture::voronoi},
                              {PairCost::truncated_quadratic, 9, 9, mslabel_bench::Picture::voronoi},
                              {PairCost::truncated_linear, 256, 24, mslabel_bench::Picture::grey},
                              {PairCost::truncated_quadratic, 256, 576, mslabel_bench::Picture::grey}};
    for (const PairCase& c : pair_cases) {
        SCOPED_TRACE("L " + std::to_string(c.L) + ", truncation " + std::to_string(c.truncation));
        const Problem p = mslabel_bench::generate(
            {"pairs", 6, 5, c.L, c.pair, c.truncation, 4, false, 3, 8, c.picture});
        ASSERT_EQ(p.V.size(), static_cast<size_t>(c.L * c.L));
        for (int a = 0; a < c.L; ++a)
            for (int b = 0; b < c.L; ++b) {
                const int d = a > b ? a - b : b - a;
                const double want = c.pair == PairCost::potts ? (a != b)
                                    : c.pair == PairCost::truncated_linear ? std::min(d, c.truncation)
                                                                           : std::min(d * d, c.truncation);
                ASSERT_EQ(p.V[static_cast<size_t>(a + c.L * b)], want) << "V(" << a << ", " << b << ")";
            }
        // Truncated linear and Potts costs obey the triangle inequality. Squares capped above 2
        // break it once there are three labels, and both caps here, 9 and 576, are above that.
        EXPECT_EQ(mslabel_bench::expansion_applies(p.V, p.L), c.pair != PairCost::truncated_quadratic);
        EXPECT_EQ(p.potts, c.pair == PairCost::potts);
    }
}

// Denoising: each node's unary costs are min((g - a)^2, 1600) of one whole grey level g, and
// the grey levels carry noise of sigma 20 (neighbours differ by sigma 20 sqrt 2: a median
// absolute difference of 0.674 times that, 19.1) over a picture of many levels.
TEST(Generate, GreyPictureGivesTruncatedSquaredCostsOfNoisyGreyLevels) {
    const mslabel_bench::Recipe recipe{"grey", 64, 48, 256, PairCost::truncated_linear, 24, 4, false,
                                       12, 26, mslabel_bench::Picture::grey};
    const Problem p = mslabel_bench::generate(recipe);
    std::vector<int> grey(static_cast<size_t>(p.N));
    for (int64_t i = 0; i < p.N; ++i) {
        int g = 0;
        // Recovers the node's grey level as its cheapest label. The squared cost is 0 at g alone,
        // so there is no tie to settle.
        for (int a = 1; a < p.L; ++a)
            if (p.U[static_cast<size_t>(i + a * p.N)] < p.U[static_cast<size_t>(i + g * p.N)]) g = a;
        grey[static_cast<size_t>(i)] = g;
        // The cap is reached 40 levels away: for g = 100, label 130 costs 900, while labels up to
        // 60 and from 140 on cost 1600.
        for (int a = 0; a < p.L; ++a)
            ASSERT_EQ(p.U[static_cast<size_t>(i + a * p.N)], std::min((g - a) * (g - a), 1600))
                << "node " << i << ", label " << a;
    }
    std::vector<int> differences, levels = grey;
    // Nodes run down the columns, so r + (c + 1) * rows is the neighbour in the next column, 64
    // nodes further on. That gives 47 * 64 = 3008 differences.
    for (int64_t c = 0; c + 1 < p.cols; ++c)
        for (int64_t r = 0; r < p.rows; ++r)
            differences.push_back(std::abs(grey[static_cast<size_t>(r + c * p.rows)] -
                                           grey[static_cast<size_t>(r + (c + 1) * p.rows)]));
    const auto half = differences.begin() + static_cast<std::ptrdiff_t>(differences.size() / 2);
    // Puts in place just the element that a full sort would have at index 1504, the upper median;
    // the order on either side stays unspecified.
    std::nth_element(differences.begin(), half, differences.end());
    const int middle = *half;
    EXPECT_GE(middle, 16);
    EXPECT_LE(middle, 22);
    std::sort(levels.begin(), levels.end());
    // std::unique drops only adjacent repeats, hence the sort before it. The distance to the end
    // it returns is the number of distinct levels.
    EXPECT_GE(std::unique(levels.begin(), levels.end()) - levels.begin(), 150);
    // 4-connected pairs of the recipe's weight.
    EXPECT_EQ(p.pw.size(), static_cast<size_t>(63 * 48 + 64 * 47));
    for (size_t k = 0; k < p.pw.size(); ++k) {
        // The pairs must run from the lower node to the higher: a step of 1 goes down a column, a
        // step of 64 to the same row of the next column.
        const int32_t step = p.pj[k] - p.pi[k];
        ASSERT_TRUE(step == 1 || step == 64) << "pair " << k;
        ASSERT_EQ(p.pw[k], 12);
    }
}

TEST(ProblemFile, ReadsBackWhatWasWritten) {
    // Rows and columns differ, so a reader that swapped them would fail the checks on q.rows and
    // q.cols.
    const mslabel_bench::Recipe recipe{"file", 13, 9, 3, PairCost::truncated_quadratic, 4, 8, true, 5, 9};
    const Problem p = mslabel_bench::generate(recipe);
    const std::string path = testing::TempDir() + "mslabel_problem_file_test.bin";
    mslabel_bench::write_problem(p, path);
    const Problem q = mslabel_bench::read_problem(path);
    std::remove(path.c_str());
    // The sizes are checked against the recipe's own numbers, the arrays below against p. Those
    // compare lengths and exact values, so rounded doubles would fail.
    EXPECT_EQ(q.rows, 13);
    EXPECT_EQ(q.cols, 9);
    EXPECT_EQ(q.N, 13 * 9);
    EXPECT_EQ(q.L, 3);
    EXPECT_FALSE(q.potts);
    EXPECT_EQ(q.U, p.U);
    EXPECT_EQ(q.V, p.V);
    EXPECT_EQ(q.pi, p.pi);
    EXPECT_EQ(q.pj, p.pj);
    EXPECT_EQ(q.pw, p.pw);
}

}  // namespace
