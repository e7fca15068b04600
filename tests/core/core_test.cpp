// The method's core (core/multiscale.h) called directly, with no host: what the method
// promises of every run (exact coarse energies under hard aggregation, no energy above the
// start, an ICM fixed point at the end), that both layouts of U give the same run bit for
// bit, the refusals, the interrupt, the random orders, the Galerkin coarse problem against
// plain dense products, ICM alone against label_sweeps, and the same run on any number of
// threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "core/multiscale.h"

namespace {

using mslabel::CscView;
using mslabel::Index;
using mslabel::Size;
namespace core = mslabel::core;

// A rows-by-cols grid, 4-connected, with symmetric weights and costs drawn by `gen`
// (whole numbers when `whole`, so that every sum is exact), L labels.
struct Grid {
    Size n = 0;
    Size labels = 0;
    // Column-major: the cost of label a at node i (both from 0) stands at i + a * n.
    std::vector<double> unary;  // N-by-L
    std::vector<double> pair;   // L-by-L, V(a, b) = min(|a - b|, 2) + 2 [a == b]
    std::vector<Index> colStarts, rowIndices;
    std::vector<double> values;

    // One generator supplies the unary costs first and the weights after them, so adding, dropping
    // or reordering a draw changes the data of every test built on the same seed.
    Grid(Size rows, Size cols, Size L, unsigned seed, bool whole) : n(rows * cols), labels(L) {
        std::mt19937_64 gen(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        unary.resize(n * L);
        // Whole costs run from 0 to 9; the others lie in [0, 5) and have fractions, so a sum can
        // depend on the order of its additions.
        for (double& u : unary) u = whole ? std::floor(10 * unit(gen)) : unit(gen) * 5;
        pair.resize(L * L);
        for (Size a = 0; a < L; ++a) {
            for (Size b = 0; b < L; ++b) {
                // The smaller label is taken from the larger, so the difference cannot fall below
                // zero in Size arithmetic before it becomes a double.
                const double d = a > b ? double(a - b) : double(b - a);
                // Equal labels cost 2, labels one apart cost 1, and labels two or more apart cost
                // 2. The diagonal is deliberately not zero: a coupling between two nodes of the
                // same label still adds to the energy under V, unlike under Potts.
                pair[a + b * L] = std::min(d, 2.0) + (a == b ? 2.0 : 0.0);
            }
        }
        // The map sorts its keys by column and then by row, so the loop that fills the arrays
        // below gets the entries in compressed-column order, rows rising within each column,
        // without a sort.
        std::map<std::pair<Size, Size>, double> w;  // (col, row) -> weight
        // One draw fills both (i, j) and (j, i), which keeps W symmetric to the last bit.
        const auto couple = [&](Size i, Size j) {
            // Whole weights are 4, 5 or 6; the others lie in [0.5, 1.5). None is zero, so each
            // grid edge stays a real coupling.
            const double x = whole ? double(4 + gen() % 3) : 0.5 + unit(gen);
            w[{i, j}] = x;
            w[{j, i}] = x;
        };
        for (Size c = 0; c < cols; ++c) {
            for (Size r = 0; r < rows; ++r) {
                const Size i = r + c * rows;
                // Looking only down and to the right meets each edge once. With 12 rows, node 11
                // ends its column and is not tied to node 12, which starts the next one.
                if (r + 1 < rows) couple(i, i + 1);
                if (c + 1 < cols) couple(i, i + rows);
            }
        }
        colStarts.assign(n + 1, 0);
        for (const auto& e : w) {
            // Each column's count goes one place up, so that the running sum below turns counts
            // into starts: counts 2 and 3 are held as {0, 2, 3} and become {0, 2, 5}.
            ++colStarts[e.first.first + 1];
            rowIndices.push_back(e.first.second);
            values.push_back(e.second);
        }
        for (Size j = 0; j < n; ++j) colStarts[j + 1] += colStarts[j];
    }

    // The view points into this grid's own vectors: it holds only while the grid lives and the
    // vectors are not resized.
    CscView w() const { return {n, n, colStarts.data(), rowIndices.data(), values.data()}; }

    // A null pairCosts selects the Potts model. The pointers refer to this grid, which must
    // outlive the problem and any run made from it; the fields not set here keep their defaults.
    core::Problem problem(bool withV) const {
        core::Problem p;
        p.nodes = n;
        p.labels = labels;
        p.unary = unary.data();
        p.pairCosts = withV ? pair.data() : nullptr;
        p.couplings = w();
        return p;
    }

    // U transposed, L-by-N.
    std::vector<double> transposed() const {
        std::vector<double> t(n * labels);
        for (Size i = 0; i < n; ++i) {
            // With 110 nodes and 3 labels, label 1 of node 2 moves from 2 + 1 * 110 = 112 to 1 + 2
            // * 3 = 7.
            for (Size a = 0; a < labels; ++a) t[a + i * labels] = unary[i + a * n];
        }
        return t;
    }
};

// The energy of a labelling, straight from the formula (exact on whole numbers).
double energy(const Grid& g, const std::vector<double>& l, bool withV) {
    double e = 0.0;
    // Labels are doubles counted from 1, hence the step down before indexing. A label of 0 would
    // index outside the table.
    for (Size i = 0; i < g.n; ++i) e += g.unary[i + (Size(l[i]) - 1) * g.n];
    for (Size j = 0; j < g.n; ++j) {
        for (Index q = g.colStarts[j]; q < g.colStarts[j + 1]; ++q) {
            const Size i = g.rowIndices[q];
            // W stores each coupling twice; keeping only the entries above the diagonal counts
            // each pair once.
            if (i >= j) continue;
            const Size a = Size(l[i]) - 1, b = Size(l[j]) - 1;
            e += g.values[q] * (withV ? g.pair[a + b * g.labels] : (a != b ? 1.0 : 0.0));
        }
    }
    return e;
}

struct RunCase {
    const char* name;
    bool withV;
    core::Options options;
};

// Sets only the options the tests vary, along with a minNodes small enough for their grids; seed,
// beta, cycles and the rest stay at their defaults.
core::Options with_order(core::OrderKind order, Size maxD = 1, bool trace = false) {
    core::Options o;
    o.order = order;
    o.maxD = maxD;
    o.trace = trace;
    o.minNodes = 5;
    return o;
}

core::Options with_close(double closeLabels, bool resume) {
    core::Options o = with_order(core::OrderKind::Random);
    o.closeLabels = closeLabels;
    o.resume = resume;
    return o;
}

// The names become test names once their punctuation is replaced, so two entries must not differ
// in punctuation alone.
const RunCase kRunCases[] = {
    {"Potts natural", false, with_order(core::OrderKind::Natural)},
    {"V natural traced", true, with_order(core::OrderKind::Natural, 1, true)},
    {"Potts random traced", false, with_order(core::OrderKind::Random, 1, true)},
    {"V random maxD 2", true, with_order(core::OrderKind::Random, 2)},
    {"Potts natural maxD 3 traced", false, with_order(core::OrderKind::Natural, 3, true)},
    {"V closeLabels 1", true, with_close(1.0, false)},
    {"Potts closeLabels 1 resume", false, with_close(1.0, true)},
};

// Holds no state: it exists so that each TEST_P below runs once for each entry of kRunCases.
class Runs : public ::testing::TestWithParam<RunCase> {};

// Every run: the energy reported is that of the labels, no higher than the start; each
// level's sweeps never raise its energy; the result is a fixed point of one more sweep;
// the trace never rises; under hard aggregation, the labels carried to each level cost
// what the coarser level's labels cost there.
TEST_P(Runs, KeepTheMethodsPromises) {
    const RunCase& c = GetParam();
    // Whole-number costs and weights keep the energies of the grid's labels free of rounding,
    // which is why they are compared for equality here and not within a tolerance.
    const Grid g(12, 14, 4, 3, true);
    core::Run run(g.problem(c.withV), c.options);
    std::vector<double> l(g.n, 0.0);
    ASSERT_EQ(run.run(l.data()), core::Status::Ok);
    const core::Report& r = run.report();
    EXPECT_EQ(r.energy, energy(g, l, c.withV));
    EXPECT_LE(r.energy, r.energyStart);
    // Without a second level the checks between neighbouring levels below would pass without
    // testing anything.
    ASSERT_GE(r.levels.size(), 2u);
    for (Size k = 0; k < r.levels.size(); ++k) {
        const core::LevelRecord& lev = r.levels[k];
        EXPECT_LE(lev.energyAfter, lev.energyBefore) << k;
        // The next record belongs to a coarser level only if it is of the same cycle. With cycles
        // 1, 1, 1, 2, 2 the third record is the coarsest of its cycle, so it must report no coarse
        // nodes although another record follows.
        const bool coarser = k + 1 < r.levels.size() && r.levels[k + 1].cycle == lev.cycle;
        EXPECT_EQ(coarser, lev.coarseNodes > 0) << k;
        // With maxD 1 a fine node follows a single coarse node, so carrying labels down costs
        // exactly what the coarse problem said. With more parents the coarse energy need not
        // match, and nothing is asked.
        if (coarser && c.options.maxD == 1) {
            EXPECT_EQ(lev.energyCarried, r.levels[k + 1].energyAfter) << k;
        }
    }
    // Starting at 1 compares each row with the one before it and passes over a trace of no rows or
    // one.
    for (Size k = 1; k < r.trace.size(); ++k) EXPECT_LE(r.trace[k].energy, r.trace[k - 1].energy);
    // One more sweep changes no label.
    std::vector<double> again = l;
    // Costs receives the address of this view, so it has to stay in scope until the sweep is done.
    // It is built under Potts too, but handed over only under V.
    const mslabel::DenseView pair{g.labels, g.labels, g.pair.data()};
    const std::vector<double> t = g.transposed();
    // The layout follows the model: the sweeps get U as labels by nodes together with V, and as
    // nodes by labels under Potts.
    const mslabel::label_sweeps::Costs costs{
        c.withV ? mslabel::DenseView{g.labels, g.n, t.data()} : mslabel::DenseView{g.n, g.labels, g.unary.data()},
        c.withV ? &pair : nullptr, g.w(), g.labels};
    // The limit of 1 allows a single sweep from l, written to `again`. Had the run stopped short
    // of a fixed point, some node would move and the two vectors would differ.
    mslabel::label_sweeps::run(costs, {g.n, l.data()}, {0, nullptr}, {0, nullptr}, 1,
                               {g.n, again.data()}, {0, nullptr}, mslabel::InterruptCheck());
    EXPECT_EQ(again, l);
}

// U given L-by-N (a C-ordered N-by-L array) gives the same run, records and all.
TEST_P(Runs, GiveTheSameRunFromEitherLayout) {
    const RunCase& c = GetParam();
    // Fractional costs are used on purpose: if one layout added the same terms in another order,
    // rounding could make the energies differ, and the exact comparisons below would show it.
    const Grid g(10, 11, 3, 5, false);
    const std::vector<double> t = g.transposed();
    core::Problem p = g.problem(c.withV);
    core::Problem q = p;
    q.unary = t.data();
    q.layout = core::UnaryLayout::LabelsByNodes;
    core::Run a(p, c.options), b(q, c.options);
    std::vector<double> la(g.n), lb(g.n);
    ASSERT_EQ(a.run(la.data()), core::Status::Ok);
    ASSERT_EQ(b.run(lb.data()), core::Status::Ok);
    EXPECT_EQ(la, lb);
    const core::Report &ra = a.report(), &rb = b.report();
    ASSERT_EQ(ra.levels.size(), rb.levels.size());
    for (Size k = 0; k < ra.levels.size(); ++k) {
        core::LevelRecord x = ra.levels[k], y = rb.levels[k];
        // Timings vary from run to run, so they are cleared in the copies before the rest of the
        // record is compared byte by byte.
        std::memset(x.seconds, 0, sizeof x.seconds);
        std::memset(y.seconds, 0, sizeof y.seconds);
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << k;
    }
    ASSERT_EQ(ra.trace.size(), rb.trace.size());
    for (Size k = 0; k < ra.trace.size(); ++k) EXPECT_EQ(ra.trace[k].energy, rb.trace[k].energy);
    EXPECT_EQ(ra.energy, rb.energy);
}

INSTANTIATE_TEST_SUITE_P(Cases, Runs, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& param) {
                             // Googletest accepts only letters, digits and underscores in a
                             // parameter name: "V random maxD 2" becomes "V_random_maxD_2".
                             std::string s = param.param.name;
                             for (char& ch : s) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return s;
                         });

// --- Refusals ------------------------------------------------------------------------------

TEST(Refusals, NameTheFaultAndLeaveTheLabels) {
    // Nine nodes and two labels: U has 18 entries, and the two labels of node i stand at i and i +
    // 9. The faults below rely on these sizes.
    const Grid g(3, 3, 2, 1, true);
    struct Fault {
        const char* name;
        core::Status expected;
        // Gets private copies of U, V and W, and an empty x as storage for a start or an order.
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*spoil)(core::Problem&, core::Options&, std::vector<double>& u,
                      std::vector<double>& v, std::vector<double>& w, std::vector<double>& x);
    };
    // Indices count from 0. u[4] and u[13] are the two labels of node 4; u[2] and u[11] are both
    // labels of node 2, which leaves it no finite choice. v[1] is changed while its mirror v[2]
    // keeps its 1, and w[0] is changed without its mirror entry.
    const Fault faults[] = {
        {"beta 0", core::Status::Options, [](core::Problem&, core::Options& o, auto&, auto&, auto&, auto&) { o.beta = 0; }},
        {"beta NaN", core::Status::Options, [](core::Problem&, core::Options& o, auto&, auto&, auto&, auto&) { o.beta = NAN; }},
        {"maxD 0", core::Status::Options, [](core::Problem&, core::Options& o, auto&, auto&, auto&, auto&) { o.maxD = 0; }},
        {"cycles 0", core::Status::Options, [](core::Problem&, core::Options& o, auto&, auto&, auto&, auto&) { o.cycles = 0; }},
        {"minGain Inf", core::Status::Options, [](core::Problem&, core::Options& o, auto&, auto&, auto&, auto&) { o.minGain = HUGE_VAL; }},
        {"closeLabels -1", core::Status::Options, [](core::Problem&, core::Options& o, auto&, auto&, auto&, auto&) { o.closeLabels = -1; }},
        {"U NaN", core::Status::Unary, [](core::Problem&, core::Options&, auto& u, auto&, auto&, auto&) { u[4] = NAN; }},
        {"U -Inf", core::Status::Unary, [](core::Problem&, core::Options&, auto& u, auto&, auto&, auto&) { u[13] = -HUGE_VAL; }},
        {"a node of no label", core::Status::Unary, [](core::Problem&, core::Options&, auto& u, auto&, auto&, auto&) { u[2] = u[11] = HUGE_VAL; }},
        {"W negative", core::Status::Couplings, [](core::Problem&, core::Options&, auto&, auto&, auto& w, auto&) { w[0] = -1; }},
        {"W asymmetric", core::Status::Couplings, [](core::Problem&, core::Options&, auto&, auto&, auto& w, auto&) { w[0] += 1; }},
        {"W Inf", core::Status::Couplings, [](core::Problem&, core::Options&, auto&, auto&, auto& w, auto&) { w[3] = HUGE_VAL; }},
        {"V asymmetric", core::Status::PairCosts, [](core::Problem&, core::Options&, auto&, auto& v, auto&, auto&) { v[1] = 5; }},
        {"V Inf", core::Status::PairCosts, [](core::Problem&, core::Options&, auto&, auto& v, auto&, auto&) { v[0] = HUGE_VAL; }},
        {"init 3", core::Status::Init, [](core::Problem& p, core::Options&, auto&, auto&, auto&, auto& x) { x.assign(9, 1); x[5] = 3; p.init = x.data(); }},
        {"init 1.5", core::Status::Init, [](core::Problem& p, core::Options&, auto&, auto&, auto&, auto& x) { x.assign(9, 1); x[0] = 1.5; p.init = x.data(); }},
        {"order repeats", core::Status::Order, [](core::Problem& p, core::Options& o, auto&, auto&, auto&, auto& x) {
             // Each entry is a whole number within 1 to 9, so a range test alone would accept this
             // order; the fault is that 8 stands twice and 9 is absent.
             x = {1, 2, 3, 4, 5, 6, 7, 8, 8}; p.order = x.data(); o.order = core::OrderKind::Given; }},
        {"order missing", core::Status::Order, [](core::Problem& p, core::Options& o, auto&, auto&, auto&, auto&) {
             p.order = nullptr; o.order = core::OrderKind::Given; }},
    };
    for (const Fault& f : faults) {
        // Fresh copies for each fault, so that one fault cannot hide or cause the next.
        std::vector<double> u = g.unary, v = g.pair, w = g.values, x;
        core::Problem p = g.problem(true);
        core::Options o;
        // Has to come before the pointers are set below: those assignments replace unary,
        // pairCosts and couplings, so a fault in them must be made in the vectors. Only init,
        // order and the options can be changed directly in p and o.
        f.spoil(p, o, u, v, w, x);
        p.unary = u.data();
        p.pairCosts = v.data();
        const CscView view = g.w();
        p.couplings = {view.rows, view.cols, view.colStarts, view.rowIndices, w.data()};
        // -7 is no valid label, so a single write to the output before the refusal shows in the
        // comparison.
        std::vector<double> l(9, -7.0);
        core::Run run(p, o);
        EXPECT_EQ(run.run(l.data()), f.expected) << f.name;
        EXPECT_EQ(l, std::vector<double>(9, -7.0)) << f.name;
    }
}

// --- Interrupts ----------------------------------------------------------------------------

struct Countdown {
    // The answers of "no" that remain. It goes below zero with the first "yes" and stays there, so
    // afterwards its sign tells whether the run was ever told to stop.
    int left;
    // Steps down before it tests: a start of 2 gives 1 and 0 (go on), then -1 (stop); a start of 0
    // stops at the first question.
    static bool pending(void* self) { return --static_cast<Countdown*>(self)->left < 0; }
};

TEST(Interrupt, ReturnsTheBestLabellingSoFar) {
    const Grid g(16, 16, 3, 7, true);
    for (bool trace : {false, true}) {
        for (int after : {0, 1, 2, 5, 20}) {
            // A new counter for each run, since the hook changes it; it must outlive the run,
            // which reaches it through the context pointer.
            Countdown countdown{after};
            core::Hooks hooks;
            hooks.interrupt.pending = Countdown::pending;
            hooks.interrupt.context = &countdown;
            core::Options o = with_order(core::OrderKind::Random, 1, trace);
            core::Run run(g.problem(false), o, hooks);
            std::vector<double> l(g.n, 0.0);
            const core::Status status = run.run(l.data());
            // Interrupted exactly when the check said so before the run ended.
            EXPECT_EQ(status == core::Status::Interrupted, countdown.left < 0) << after;
            // The first three questions must come before the run can end, so these counts must
            // interrupt. For 5 and 20 either ending is accepted, as long as it agrees with the
            // counter.
            if (after < 3) {
                EXPECT_EQ(status, core::Status::Interrupted) << after;
            }
            // Even after an interrupt the labels and the reported energy must describe the same
            // labelling, recomputed here from the formula.
            EXPECT_EQ(run.report().energy, energy(g, l, false)) << after;
            EXPECT_LE(run.report().energy, run.report().energyStart) << after;
        }
    }
}


// A level hook that returns true stops the run there with the best labelling so far; asked
// at the finest level of cycle 1, the run is the one-cycle run, bit for bit.
struct StopAt {
    // Counts the hook's calls, including the one that asks for the stop.
    Size calls = 0;
    Size at = 0;
    static bool level_done(void* self, const core::LevelRecord&) {
        auto* s = static_cast<StopAt*>(self);
        // The count rises before the comparison, so at = 1 stops at the first call. The answer is
        // true for that one call only, not for later ones.
        return ++s->calls == s->at;
    }
};

TEST(Progress, AStopAskedByTheLevelHookEndsTheRun) {
    const Grid g(16, 16, 3, 7, true);
    core::Options o = with_order(core::OrderKind::Random, 1, false);
    // More cycles than the stops below reach, so that it is the hook that ends the run and not the
    // cycle limit.
    o.cycles = 4;
    core::Options once = o;
    once.cycles = 1;
    core::Run first(g.problem(false), once);
    std::vector<double> oneCycle(g.n, 0.0);
    ASSERT_EQ(first.run(oneCycle.data()), core::Status::Ok);
    // The one-cycle run leaves one record for each level it worked on, which gives the number of
    // hook calls that make up cycle 1.
    const Size levelsPerCycle = first.report().levels.size();
    ASSERT_GE(levelsPerCycle, 2u);
    // With 3 levels, stops 1 and 2 fall inside cycle 1, stop 3 at its end and stop 4 just after
    // the start of cycle 2.
    for (Size at = 1; at <= levelsPerCycle + 1; ++at) {
        StopAt stop{0, at};
        core::Hooks hooks;
        hooks.levelDone = StopAt::level_done;
        hooks.context = &stop;
        core::Run run(g.problem(false), o, hooks);
        std::vector<double> l(g.n, 0.0);
        EXPECT_EQ(run.run(l.data()), core::Status::Stopped) << at;
        // Equality also proves that the hook is not called again once it has asked for the stop.
        EXPECT_EQ(stop.calls, at);
        EXPECT_EQ(run.report().energy, energy(g, l, false)) << at;
        EXPECT_LE(run.report().energy, run.report().energyStart) << at;
        if (at == levelsPerCycle) {
            EXPECT_EQ(l, oneCycle);
            EXPECT_EQ(run.report().cycles, 1u);
        }
    }
}
// --- Random orders -------------------------------------------------------------------------

TEST(RandomOrders, ArePermutationsKeyedByTheSeed) {
    core::RandomOrders a(0), b(0), c(1);
    bool differ = false;
    // The generators are not restarted between sizes, so a and b must also stay in step over a
    // long series of draws of different lengths.
    for (Size n = 1; n <= 40; ++n) {
        std::vector<double> x(n), y(n), z(n);
        a.permutation(x.data(), n);
        b.permutation(y.data(), n);
        c.permutation(z.data(), n);
        EXPECT_EQ(x, y);
        // Asked of the whole series and not of each size: for n = 1 there is only one permutation,
        // and short ones may agree by chance.
        differ = differ || x != z;
        std::vector<double> sorted = x;
        std::sort(sorted.begin(), sorted.end());
        // Sorted, a permutation has to read 1, 2, ..., n: values count from 1, with none missing
        // or repeated.
        for (Size i = 0; i < n; ++i) EXPECT_EQ(sorted[i], double(i + 1));
    }
    EXPECT_TRUE(differ);
    // A bound just above 2^63 refuses about half of the draws: every result still below it.
    const std::uint64_t big = (std::uint64_t{1} << 63) + 1;
    for (int k = 0; k < 1000; ++k) EXPECT_LT(a.below(big), big);
}

TEST(RandomOrders, DrawEveryPermutationEquallyOften) {
    // 60000 permutations of 3: each of the 6 about 10000 times (standard deviation 91).
    core::RandomOrders r(42);
    // The permutation itself is the key, so a result that is no permutation would show up as an
    // extra key in the size check below.
    std::map<std::vector<double>, int> counts;
    for (int k = 0; k < 60000; ++k) {
        std::vector<double> x(3);
        r.permutation(x.data(), 3);
        ++counts[x];
    }
    ASSERT_EQ(counts.size(), 6u);
    // 450 is a little under five standard deviations (450 / 91 = 4.9), and the seed is fixed, so
    // the outcome does not change between runs.
    for (const auto& e : counts) EXPECT_NEAR(e.second, 10000, 450);
}

// --- The Galerkin coarse problem -----------------------------------------------------------

TEST(Galerkin, IsPTransposedWP) {
    // 42 nodes are few enough for the dense product below: 14 * 14 coarse pairs times 42 * 42 fine
    // pairs is about 346000 terms.
    const Grid g(6, 7, 3, 9, false);
    const Size n = g.n;
    // Every third node is coarse.
    std::vector<Size> number(n, 0);
    Size nc = 0;
    // Coarse nodes are numbered from 1 so that 0 can mean "not coarse". Nodes 0, 3, ..., 39 get
    // the numbers 1 to 14.
    for (Size i = 0; i < n; i += 3) number[i] = ++nc;
    for (bool withV : {false, true}) {
        const std::vector<double> t = g.transposed();
        // As in the sweeps, U goes in as labels by nodes under V and as nodes by labels under
        // Potts; the coarse costs come back in the same layout.
        const core::FineLevel fine{g.labels, withV ? t.data() : g.unary.data(),
                                   withV ? g.pair.data() : nullptr, g.w(), nullptr};
        core::GalerkinScratch scratch;
        core::OwnedCsc wc;
        std::vector<Size> strongest(n);
        std::vector<double> uc(nc * g.labels);
        core::galerkin_coarse_problem(fine, number.data(), nc, 2, scratch, strongest.data(),
                                      uc.data(), wc);
        // P dense, from the rule: each fine node's two strongest ties, normalised.
        std::vector<double> P(n * nc, 0.0);  // P(f, c)
        for (Size f = 0; f < n; ++f) {
            // A coarse node stands for itself alone: its row of P has a single 1, whatever its
            // couplings.
            if (number[f]) {
                P[f + (number[f] - 1) * n] = 1.0;
                continue;
            }
            std::vector<std::pair<double, Size>> ties;
            for (Index q = g.colStarts[f]; q < g.colStarts[f + 1]; ++q) {
                if (number[g.rowIndices[q]]) ties.push_back({g.values[q], number[g.rowIndices[q]] - 1});
            }
            // Sorting through reverse iterators puts the largest weight first, so the cut to two
            // below keeps the strongest ties.
            std::sort(ties.rbegin(), ties.rend());
            if (ties.size() > 2) ties.resize(2);
            double total = 0;
            for (const auto& x : ties) total += x.first;
            // Makes the kept weights sum to 1: ties of 1.5 and 0.5 give 0.75 and 0.25. A node with
            // no coarse neighbour, such as node 5, has an empty list: its row stays zero and the
            // zero total never divides anything.
            for (const auto& x : ties) P[f + x.second * n] = x.first / total;
        }
        std::vector<double> W(n * n, 0.0);
        for (Size j = 0; j < n; ++j) {
            for (Index q = g.colStarts[j]; q < g.colStarts[j + 1]; ++q) W[g.rowIndices[q] + j * n] = g.values[q];
        }
        std::vector<double> dense(nc * nc, 0.0);
        for (Size a = 0; a < nc; ++a) {
            for (Size b = 0; b < nc; ++b) {
                double s = 0;
                for (Size i = 0; i < n; ++i) {
                    // The first factor is read as P(i, a), which is entry (a, i) of P transposed.
                    for (Size j = 0; j < n; ++j) s += P[i + a * n] * W[i + j * n] * P[j + b * n];
                }
                dense[a + b * nc] = s;
            }
        }
        // Wc(a, b) for a != b: the couplings of P'WP, each pair once (upper) and mirrored;
        // the diagonal's half goes into the costs under V.
        const CscView w = wc.view();
        // Filled with zeros first, so a coupling that wc does not store is compared as 0 with the
        // dense product.
        std::vector<double> got(nc * nc, 0.0);
        for (Size j = 0; j < nc; ++j) {
            for (Index q = w.colStarts[j]; q < w.colStarts[j + 1]; ++q) got[w.rowIndices[q] + j * nc] = w.values[q];
        }
        for (Size a = 0; a < nc; ++a) {
            EXPECT_EQ(got[a + a * nc], 0.0);
            for (Size b = 0; b < nc; ++b) {
                if (a == b) continue;
                // The two sides add in different orders, so they agree only up to rounding. The 1
                // in the bound keeps the tolerance above zero where the product is 0.
                EXPECT_NEAR(got[a + b * nc], dense[a + b * nc], 1e-12 * (1 + dense[a + b * nc]));
                // Exact, unlike the line before: the two halves of a coarse pair must hold the
                // same bits, not merely close values.
                EXPECT_EQ(got[a + b * nc], got[b + a * nc]);
            }
        }
        for (Size c = 0; c < nc; ++c) {
            for (Size a = 0; a < g.labels; ++a) {
                double s = 0;
                for (Size i = 0; i < n; ++i) s += P[i + c * n] * g.unary[i + a * n];
                // The diagonal of P'WP counts each coupling inside a coarse node from both ends,
                // hence the half. An inner coupling of 1.2 gives 2.4 on the diagonal and adds 1.2
                // * V(a, a) = 2.4 to each label's cost. Under Potts equal labels cost nothing, so
                // there is nothing to add.
                if (withV) s += dense[c + c * nc] / 2 * g.pair[a + a * g.labels];
                const double x = withV ? uc[a + c * g.labels] : uc[c + a * nc];
                EXPECT_NEAR(x, s, 1e-12 * (1 + std::fabs(s)));
            }
        }
        for (Size f = 0; f < n; ++f) {
            double best = -1;
            for (Size c = 0; c < nc; ++c) best = std::max(best, P[f + c * n]);
            // Compares weights and not node numbers, so any of several equally strong parents
            // passes. For a node with no coarse neighbour the best weight is 0.
            EXPECT_EQ(P[f + strongest[f] * n], best) << f;
        }
    }
}

// --- ICM alone, and the smallest problems --------------------------------------------------

TEST(Icm, IsOneCallOfTheSweeps) {
    const Grid g(9, 9, 3, 4, false);
    const std::vector<double> start(g.n, 2.0);
    // Covers no sweep at all, a run cut short by its limit, and one that goes on until the sweeps
    // end by themselves.
    for (Size limit : {Size{0}, Size{1}, Size{3}, core::kUnlimited}) {
        std::vector<double> expected = start;
        const mslabel::label_sweeps::Costs costs{{g.n, g.labels, g.unary.data()}, nullptr, g.w(), g.labels};
        const auto outcome = mslabel::label_sweeps::run(costs, {g.n, start.data()}, {0, nullptr},
                                                        {0, nullptr}, limit, {g.n, expected.data()}, {0, nullptr},
                                                        mslabel::InterruptCheck());
        core::Problem p = g.problem(false);
        p.init = start.data();
        core::Run run(p, core::Options());
        std::vector<double> l(g.n);
        ASSERT_EQ(run.icm(l.data(), limit, false), core::Status::Ok);
        EXPECT_EQ(l, expected);
        // The same labels could be reached with different work, so the counts of sweeps and visits
        // must match too.
        EXPECT_EQ(run.report().levels[0].sweeps, outcome.sweeps);
        EXPECT_EQ(run.report().levels[0].visits, outcome.visits);
    }
}

// --- Coarse couplings ------------------------------------------------------------------------

// The core's coarse couplings are aggregate_couplings' (kernels/aggregate.h), bit for bit,
// on 1 and 7 threads: random aggregates of a grid, some weights stored as 0 (so that some
// sums are 0 and left out), few and many nodes per aggregate; and the pair costs it sums
// on the way are label_energy's on those couplings, under Potts and under V.
TEST(CoarseCouplings, AreThoseOfTheAggregationKernel) {
    const Grid g(380, 380, 1, 13, false);
    std::vector<double> w = g.values;
    for (Size q = 0; q < w.size(); q += 7) {
        // Finds the column of entry q: the first start greater than q belongs to the next column.
        // With starts {0, 2, 5} and q = 2 that is position 2, so j = 1.
        const Size j = static_cast<Size>(std::upper_bound(g.colStarts.begin(), g.colStarts.end(), Index(q)) -
                                         g.colStarts.begin()) - 1;
        const Size i = g.rowIndices[q];
        // The pair's both entries, so that W stays symmetric.
        for (Index t = g.colStarts[i]; t < g.colStarts[i + 1]; ++t) {
            if (g.rowIndices[t] == j) w[t] = 0.0;
        }
        w[q] = 0.0;
    }
    const CscView view{g.n, g.n, g.colStarts.data(), g.rowIndices.data(), w.data()};
    std::mt19937_64 gen(5);
    // From about two nodes per aggregate (72200 coarse nodes) through about nine to tens of
    // thousands (3 coarse nodes).
    for (Size nc : {g.n / 2, g.n / 9, Size{3}}) {
        std::vector<Size> aggregate(g.n);
        std::vector<double> numbers(g.n);
        for (Size i = 0; i < g.n; ++i) {
            aggregate[i] = i < nc ? i : gen() % nc;  // every coarse node has a member
            // The kernel takes aggregate numbers as doubles from 1, the core as Size from 0; both
            // arrays describe the same grouping.
            numbers[i] = double(aggregate[i] + 1);
        }
        mslabel::kernels::CoarseCouplings kernel(view, mslabel::NumberView{g.n, numbers.data()}, nc);
        // Sizes the arrays before the kernel writes them. How much of that room is really used is
        // known only afterwards, from the last column start.
        const Size room = kernel.room();
        std::vector<Index> starts(nc + 1), rows(room);
        std::vector<double> values(room);
        kernel.write(mslabel::CscResult{nc, nc, room, starts.data(), rows.data(), values.data()});
        // With zero unary costs, label_energy returns the pair costs alone. 3 * nc zeros serve for
        // both layouts of the cost table.
        std::vector<double> labels(nc), zeros(3 * nc, 0.0);
        for (double& l : labels) l = double(1 + gen() % 3);
        // Symmetric, so it reads the same by rows or by columns, and with nonzero entries on the
        // diagonal, so pairs of equal labels count as well.
        const double pair[9] = {0.5, 1.25, 3.0, 1.25, 0.0, 0.75, 3.0, 0.75, 0.1};
        for (Size threads : {Size{1}, Size{7}}) {
            core::CoarseCouplingMaker maker;
            core::OwnedCsc out;
            maker.make(view, aggregate.data(), nc, threads, out);
            // The cast gives both list entries the type const double*; a bare nullptr would leave
            // the list without a common type.
            for (const double* v : {static_cast<const double*>(nullptr), pair}) {
                core::OwnedCsc again;
                // The same maker is used again for each call, so scratch left from an earlier one
                // must not affect the result. Here it also returns the pair costs of the labels,
                // under Potts when v is null.
                const double pairs = maker.make(view, aggregate.data(), nc, threads, again, labels.data(), v, 3);
                const mslabel::DenseView costs{v ? Size{3} : nc, v ? nc : Size{3}, zeros.data()};
                const mslabel::DenseView pairView{3, 3, pair};
                const double expected = mslabel::kernels::label_energy(
                    costs, v ? &pairView : nullptr, again.view(), mslabel::NumberView{nc, labels.data()});
                EXPECT_EQ(std::memcmp(&pairs, &expected, sizeof(double)), 0)
                    << nc << " coarse nodes, " << (v ? "V" : "Potts") << ": " << pairs << " against " << expected;
            }
            const Size entries = Size(starts[nc]);
            // An assertion, because the comparisons below read as many entries as the kernel
            // produced; with other column starts, the core's arrays might hold fewer.
            ASSERT_EQ(std::vector<Index>(out.colStarts.data(), out.colStarts.data() + nc + 1), starts)
                << nc << " coarse nodes, " << threads << " threads";
            EXPECT_EQ(std::vector<Index>(out.rowIndices.data(), out.rowIndices.data() + entries),
                      std::vector<Index>(rows.begin(), rows.begin() + std::ptrdiff_t(entries)));
            EXPECT_EQ(std::memcmp(out.values.data(), values.data(), entries * sizeof(double)), 0);
        }
    }
}

// --- Threads -------------------------------------------------------------------------------

// The same run, bit for bit, on 1, 2 and 7 threads: labels, energies, every level's record
// and the trace. The grid is large enough for 7 parts at the finest levels (core/threads.h).
TEST(Threads, GiveTheSameRunForAnyCount) {
    // Fractional data again: if the split into threads changed the order of any addition, the
    // results could differ in their last bits.
    const Grid g(360, 360, 4, 11, false);
    const std::vector<double> t = g.transposed();
    struct Case {
        const char* name;
        bool withV;
        bool transposed;
        core::OrderKind order;
    };
    // The last two cases give U in the layout opposite to the one the sweeps were handed for that
    // model in Runs, so the threaded runs are also tested on input in the other layout.
    const Case cases[] = {{"Potts random", false, false, core::OrderKind::Random},
                          {"Potts natural, U L-by-N", false, true, core::OrderKind::Natural},
                          {"V random, U N-by-L", true, false, core::OrderKind::Random}};
    for (const Case& c : cases) {
        core::Problem p = g.problem(c.withV);
        if (c.transposed) {
            p.unary = t.data();
            p.layout = core::UnaryLayout::LabelsByNodes;
        }
        core::Options o = with_order(c.order, 1, true);
        o.cycles = 2;
        std::vector<double> first;
        core::Run one(p, o);
        // `first` gets its size inside the call and then holds the reference labels for all thread
        // counts.
        ASSERT_EQ(one.run((first = std::vector<double>(g.n)).data()), core::Status::Ok) << c.name;
        const core::Report& a = one.report();
        for (Size threads : {Size{2}, Size{7}}) {
            o.threads = threads;
            core::Run many(p, o);
            std::vector<double> l(g.n);
            ASSERT_EQ(many.run(l.data()), core::Status::Ok) << c.name;
            const core::Report& b = many.report();
            EXPECT_EQ(l, first) << c.name << ", " << threads << " threads";
            EXPECT_EQ(std::memcmp(&a.energy, &b.energy, sizeof(double)), 0) << c.name;
            ASSERT_EQ(a.levels.size(), b.levels.size()) << c.name;
            for (Size k = 0; k < a.levels.size(); ++k) {
                core::LevelRecord x = a.levels[k], y = b.levels[k];
                std::memset(x.seconds, 0, sizeof x.seconds);
                std::memset(y.seconds, 0, sizeof y.seconds);
                EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << c.name << ", record " << k;
            }
            ASSERT_EQ(a.trace.size(), b.trace.size()) << c.name;
            // The sizes were asserted equal just before, so the comparison stays within both
            // traces.
            EXPECT_EQ(std::memcmp(a.trace.data(), b.trace.data(), a.trace.size() * sizeof(core::TraceRow)), 0)
                << c.name;
        }
    }
}

// A fault in the last part of a split test is found as in the first.
TEST(Threads, FindAFaultInAnyPart) {
    const Grid g(360, 360, 2, 12, true);
    const Size n = g.n;
    struct Fault {
        const char* name;
        Size at;  // the entry spoilt: of U, or of W's row indices
        bool couplings;
        core::Status expected;
    };
    // U has 2n entries, so n - 1 + n is its very last: label 2 of the last node. The third index
    // is the first entry of the last column. That column belongs to a corner of the grid and holds
    // exactly two entries, so swapping it with the next one stays inside the column.
    const Fault faults[] = {{"U NaN at the last node", n - 1 + n, false, core::Status::Unary},
                            {"U -Inf in the middle", n / 2, false, core::Status::Unary},
                            {"W rows out of order in the last column",
                             static_cast<Size>(g.colStarts[n - 1]), true, core::Status::Couplings}};
    for (const Fault& f : faults) {
        for (Size threads : {Size{1}, Size{2}, Size{7}}) {
            std::vector<double> u = g.unary;
            std::vector<Index> rows = g.rowIndices;
            if (f.couplings) {
                std::swap(rows[f.at], rows[f.at + 1]);
            } else {
                // The index also chooses the value: the middle entry becomes -Inf, the last one
                // NaN.
                u[f.at] = f.at == n / 2 ? -HUGE_VAL : NAN;
            }
            core::Problem p = g.problem(false);
            p.unary = u.data();
            // Only the row indices are replaced; column starts and weights are still the grid's.
            p.couplings.rowIndices = rows.data();
            core::Options o;
            o.threads = threads;
            core::Run run(p, o);
            // Calls the check on its own, so no labels are needed and no sweep runs.
            EXPECT_EQ(run.check(), f.expected) << f.name << ", " << threads << " threads";
        }
    }
}

TEST(SmallProblems, NoNodeOneNodeAndACoarseningThatKeepsEveryNode) {
    core::Problem p;
    // Even a matrix with no columns has one column start, the final 0.
    const Index noEntries[1] = {0};
    p.couplings = {0, 0, noEntries, nullptr, nullptr};
    core::Run none(p, core::Options());
    // With no nodes there is nothing to write, so a null output is accepted and no cycle is
    // counted.
    EXPECT_EQ(none.run(nullptr), core::Status::Ok);
    EXPECT_EQ(none.report().cycles, 0u);

    // Two nodes, no coupling, one label: the coarsening is tried after one sweep and
    // dropped (no node is coupled, so every node is taken): one level, preSweeps 1.
    const double u[2] = {1, 2};
    // Two empty columns need three starts, all 0; with no entries, the row and value pointers may
    // be null.
    const Index starts[3] = {0, 0, 0};
    p.nodes = 2;
    p.labels = 1;
    p.unary = u;
    p.couplings = {2, 2, starts, nullptr, nullptr};
    core::Options o;
    // Lifts the lower bound on nodes, so that even a problem of two nodes gets as far as trying to
    // coarsen.
    o.minNodes = 0;
    core::Run two(p, o);
    double l[2] = {0, 0};
    ASSERT_EQ(two.run(l), core::Status::Ok);
    ASSERT_EQ(two.report().levels.size(), 1u);
    EXPECT_EQ(two.report().levels[0].preSweeps, 1u);
    EXPECT_EQ(two.report().levels[0].coarseNodes, 0u);
    // The only label is taken at both nodes and no coupling adds to it: 1 + 2 = 3.
    EXPECT_EQ(two.report().energy, 3.0);
}

}  // namespace
