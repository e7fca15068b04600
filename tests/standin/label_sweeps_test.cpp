// label_sweeps through the stand-in host: against the reference (repeated one-sweep calls,
// and which of their visits were needed) at every label-count path, in both cost forms, with
// given start and moved sets and the sweep limit; hand-worked cases that show the visits of
// a non-symmetric pattern, a stored zero and a diagonal entry; sweeps that never settle,
// under no limit and under huge ones; the user's interrupt; the outputs' forms; and the
// argument errors.
#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "argument_errors.h"
#include "fixtures.h"
#include "mslabel_reference.h"

namespace {

using namespace fixtures;
using Size = std::uint64_t;

Array logicals(const std::vector<bool>& flags) {
    mxArray* a = mxCreateLogicalMatrix(flags.size(), 1);
    for (std::size_t i = 0; i < flags.size(); ++i) mxGetLogicals(a)[i] = flags[i];
    return Array(a);
}

std::vector<bool> logical_elements(const mxArray* a) {
    return std::vector<bool>(mxGetLogicals(a), mxGetLogicals(a) + mxGetNumberOfElements(a));
}

Array none() { return full(0, 0, {}); }

// --- Against the reference -----------------------------------------------------------------

struct Draw {
    std::mt19937_64 engine;
    explicit Draw(std::uint64_t seed) : engine(seed) {}
    Size below(Size n) { return engine() % n; }
    bool chance(double p) { return static_cast<double>(engine() >> 11) * 0x1.0p-53 < p; }
    // Halves, so that ties are frequent and sums exact.
    double halves(int lo, int hi) {
        return 0.5 * static_cast<double>(lo + static_cast<int>(below(static_cast<Size>(hi - lo + 1))));
    }
};

// How W's pattern is stored: symmetric with rows ascending, ascending but with entries
// dropped on one side, or symmetric with every column's rows shuffled.
enum class Layout { kSymmetric, kOneSided, kShuffled };

// A 4-connected grid of rows x cols nodes (node r + c * rows) with now and then a diagonal
// entry, a stored zero, a negative weight and a further neighbour two columns away.
Array grid(Draw& d, Size rows, Size cols, Layout layout) {
    const Size n = rows * cols;
    std::vector<std::vector<std::pair<mwIndex, double>>> columns(n);
    const auto weight = [&d] {
        return d.chance(0.05) ? 0.0 : d.chance(0.1) ? -d.halves(1, 4) : d.halves(1, 6);
    };
    // Nodes a and b read each other, or (one pair in three when one-sided) one reads the other.
    const auto couple = [&](Size a, Size b) {
        const double w = weight();
        const bool oneSided = layout == Layout::kOneSided && d.chance(0.3);
        const bool aReadsB = !oneSided || d.chance(0.5);
        if (aReadsB) columns[a].push_back({b, w});
        if (!oneSided || !aReadsB) columns[b].push_back({a, w});
    };
    for (Size i = 0; i < n; ++i) {
        if (i % rows + 1 < rows) couple(i, i + 1);
        if (i + rows < n) couple(i, i + rows);
        if (i + 2 * rows < n && d.chance(0.1)) couple(i, i + 2 * rows);
        if (d.chance(0.1)) columns[i].push_back({i, weight()});
    }
    std::vector<mwIndex> jc{0}, ir;
    std::vector<double> v;
    for (auto& c : columns) {
        if (layout == Layout::kShuffled) {
            std::shuffle(c.begin(), c.end(), d.engine);
        } else {
            std::sort(c.begin(), c.end());
        }
        for (const auto& e : c) ir.push_back(e.first), v.push_back(e.second);
        jc.push_back(ir.size());
    }
    return sparse(n, n, jc, ir, v);
}

// A node's costs: mostly high, one or two low labels (tied or not), now and then NaN.
std::vector<double> node_costs(Draw& d, Size labelCount) {
    std::vector<double> c(labelCount);
    for (double& x : c) x = d.halves(6, 12);
    c[d.below(labelCount)] = d.halves(0, 4);
    if (d.chance(0.5)) c[d.below(labelCount)] = d.halves(0, 4);
    for (double& x : c) {
        if (d.chance(0.02)) x = kNaN;
    }
    return c;
}

// A starting label: mostly one of the L, sometimes fractional or naming no label.
double start_label(Draw& d, Size labelCount) {
    const double L = static_cast<double>(labelCount);
    switch (d.below(12)) {
        case 0: return 0.0;
        case 1: return kNaN;
        case 2: return L + 1.0;
        case 3: return 1.0 + static_cast<double>(d.below(labelCount)) + 0.5;
        default: return 1.0 + static_cast<double>(d.below(labelCount));
    }
}

struct Problem {
    Size n = 0, labelCount = 0;
    bool potts = true;
    Array U, V, W;
    std::vector<double> l0;
};

Problem random_problem(Size labelCount, bool potts, Layout layout, std::uint64_t seed) {
    Draw d(seed);
    Problem p;
    const Size rows = 4 + d.below(5), cols = 12 + d.below(8);
    p.n = rows * cols;
    p.labelCount = labelCount;
    p.potts = potts;
    std::vector<double> u(p.n * labelCount);
    for (Size i = 0; i < p.n; ++i) {
        const std::vector<double> c = node_costs(d, labelCount);
        for (Size a = 0; a < labelCount; ++a) u[potts ? i + a * p.n : a + i * labelCount] = c[a];
        p.l0.push_back(start_label(d, labelCount));
    }
    p.U = potts ? full(p.n, labelCount, u) : full(labelCount, p.n, u);
    if (potts) {
        p.V = none();
    } else {
        // Zero on the diagonal, halves elsewhere, now and then +Inf: a stored zero weight
        // times +Inf is NaN.
        std::vector<double> v(labelCount * labelCount);
        for (Size a = 0; a < labelCount; ++a) {
            for (Size b = 0; b < labelCount; ++b) {
                v[a + b * labelCount] = a == b ? 0.0 : d.chance(0.02) ? kInf : d.halves(0, 4);
            }
        }
        p.V = full(labelCount, labelCount, v);
    }
    p.W = grid(d, rows, cols, layout);
    return p;
}

reference::Sweeps expected(const Problem& p, const std::vector<double>& l, Size maxSweeps,
                           const std::vector<bool>* start, const std::vector<bool>* moved) {
    const mxArray* w = p.W.get();
    const reference::Csc csc{mxGetM(w), mxGetN(w), mxGetJc(w), mxGetIr(w), mxGetPr(w)};
    std::unique_ptr<bool[]> s, m;
    if (start) {
        s.reset(new bool[p.n]);
        std::copy(start->begin(), start->end(), s.get());
    }
    if (moved) {
        m.reset(new bool[p.n]);
        std::copy(moved->begin(), moved->end(), m.get());
    }
    return reference::label_sweeps(p.n, p.labelCount, mxGetPr(p.U.get()),
                                   p.potts ? nullptr : mxGetPr(p.V.get()), csc, l.data(),
                                   maxSweeps, s.get(), m.get());
}

// A call with all four outputs, checked against the reference; returns its labels and
// pending set.
::testing::AssertionResult matches(const Problem& p, const std::vector<double>& l,
                                   double maxSweeps, const std::vector<bool>* start,
                                   const std::vector<bool>* moved, reference::Sweeps& got) {
    const Array L = column(l), S = start ? logicals(*start) : none(),
                M = moved ? logicals(*moved) : none(), limit = scalar(maxSweeps);
    const CallResult r = call(4, {p.U.get(), p.V.get(), p.W.get(), L.get(), limit.get(), S.get(), M.get()});
    if (!succeeded(r)) return succeeded(r);
    const Size limitCount = maxSweeps == kInf ? ~Size{0} : static_cast<Size>(maxSweeps);
    const reference::Sweeps e = expected(p, l, limitCount, start, moved);
    ::testing::AssertionResult labels = is_label_column(r.outputs[0].get(), e.labels);
    if (!labels) return labels << " (labels)";
    got.labels = e.labels;
    got.sweeps = static_cast<Size>(*mxGetPr(r.outputs[1].get()));
    got.visits = static_cast<Size>(*mxGetPr(r.outputs[2].get()));
    got.pending = logical_elements(r.outputs[3].get());
    if (got.sweeps != e.sweeps) {
        return ::testing::AssertionFailure() << got.sweeps << " sweeps, expected " << e.sweeps;
    }
    if (got.visits != e.visits) {
        return ::testing::AssertionFailure() << got.visits << " visits, expected " << e.visits;
    }
    if (got.pending != e.pending) return ::testing::AssertionFailure() << "pending set differs";
    return ::testing::AssertionSuccess();
}

// Every fixed label count up to 16 that the full sweeps compile, and counts known only at
// run time (17, 33, 64).
const Size kCounts[] = {1, 2, 3, 4, 5, 8, 16, 17, 33, 64};
const Layout kLayouts[] = {Layout::kSymmetric, Layout::kOneSided, Layout::kShuffled};

// From every node, then in steps: two sweeps at a time, each call going on from the last
// one's pending set; then a few labels replaced and the sweeps resumed from the pending set
// and those moved nodes; and with no sweep at all.
TEST(LabelSweeps, MatchRepeatedSweepsOnEveryPath) {
    for (const Size labelCount : kCounts) {
        for (const bool potts : {true, false}) {
            for (const Layout layout : kLayouts) {
                const std::uint64_t seed = labelCount * 10 + (potts ? 0 : 5) + static_cast<Size>(layout);
                const Problem p = random_problem(labelCount, potts, layout, seed);
                const std::string where = std::string(potts ? "Potts" : "matrix") + ", L = " +
                                          std::to_string(labelCount) + ", layout " +
                                          std::to_string(static_cast<int>(layout));
                reference::Sweeps r;
                ASSERT_TRUE(matches(p, p.l0, 60, nullptr, nullptr, r)) << where << ", from all";
                ASSERT_GE(r.sweeps, 2u) << where;  // the problem makes later sweeps
                std::vector<double> l = p.l0;
                std::vector<bool> pending;
                for (int step = 0; step < 4; ++step) {
                    ASSERT_TRUE(matches(p, l, 2, step == 0 ? nullptr : &pending, nullptr, r))
                        << where << ", step " << step;
                    l = r.labels;
                    pending = r.pending;
                }
                Draw d(seed);
                std::vector<bool> moved(p.n, false);
                for (int k = 0; k < 4; ++k) {
                    const Size i = d.below(p.n);
                    moved[i] = true;
                    l[i] = start_label(d, labelCount);
                }
                ASSERT_TRUE(matches(p, l, 60, &pending, &moved, r)) << where << ", moved";
                ASSERT_TRUE(matches(p, l, 0, &pending, &moved, r)) << where << ", no sweep";
            }
        }
    }
}

// --- Hand-worked cases ---------------------------------------------------------------------

// Nodes counted from 1. Each case gives the labels, sweeps and visits it must end with.
struct VisitCase {
    const char* name;
    Array (*U)();
    Array (*V)();
    Array (*W)();
    std::vector<double> l0;
    double maxSweeps;
    std::vector<double> labels;
    double sweeps, visits;
};

void PrintTo(const VisitCase& c, std::ostream* os) { *os << c.name; }

// A chain of 4 nodes, weight 2 both ways; node 1 and 3 prefer label 1, nodes 2 and 4 label 2.
Array chain_U() { return full(4, 2, {0, 1, 0, 1, 1, 0, 1, 0}); }
Array chain_W() {
    return sparse(4, 4, {0, 1, 3, 5, 6}, {1, 0, 2, 1, 3, 2}, {2, 2, 2, 2, 2, 2});
}

const VisitCase kVisitCases[] = {
    // Sweep 1 visits all 4: nodes 1, 2, 3 move to 1, 2, 1 (each follows its left
    // neighbour's new label), node 4 keeps 1. Nodes 1 and 2 read a node that moved after
    // their visit: sweep 2 visits them, node 1 moves to 2. Sweep 3 visits nothing.
    {"chain from alternating labels", chain_U, none, chain_W, {2, 1, 2, 1}, kInf, {2, 2, 1, 1}, 3, 6},
    // Entry (2,1) alone: node 1 reads node 2, node 2 reads nobody. Node 2 moves in sweep 1,
    // after node 1's visit: only node 1 is visited in sweep 2, and it follows node 2. Sweep
    // 3 visits nothing. Taking node 2's own column for its readers would miss node 1.
    {"one-sided entry", [] { return full(2, 2, {0.5, 1, 0, 0}); }, none,
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, {1, 1}, kInf, {2, 2}, 3, 3},
    // The same with weight 0 and V(2, 2) = +Inf: 0 * Inf is NaN, so node 2's move to label 2
    // makes node 1's cost of label 2 NaN and node 1 leaves label 2: a stored zero counts.
    {"stored zero", [] { return full(2, 2, {1, 0, 1, 0}); },
     [] { return full(2, 2, {0, 0, 0, kInf}); }, [] { return sparse(2, 2, {0, 1, 1}, {1}, {0}); },
     {2, 1}, kInf, {1, 2}, 3, 3},
    // Node 1 stores only its diagonal entry: its own move marks nothing, and sweep 2
    // visits no node.
    {"diagonal entry", [] { return full(1, 2, {1, 0}); }, none,
     [] { return sparse(1, 1, {0, 1}, {0}, {5}); }, {1}, kInf, {2}, 2, 1},
    // The limit stops the chain after its first sweep.
    {"limit", chain_U, none, chain_W, {2, 1, 2, 1}, 1, {1, 2, 1, 1}, 1, 4},
    {"no sweep", chain_U, none, chain_W, {2, 1, 2, 1}, 0, {2, 1, 2, 1}, 0, 0},
    // No nodes: one sweep, which changes nothing.
    {"no nodes", [] { return full(0, 2, {}); }, none, [] { return sparse_empty(0, 0); }, {}, kInf,
     {}, 1, 0},
    // No labels: every node takes label 1. Node 1's move is seen by node 2 in sweep 1, so
    // sweep 2 visits nothing.
    {"no labels", [] { return full(2, 0, {}); }, none,
     [] { return sparse(2, 2, {0, 1, 2}, {1, 0}, {1, 1}); }, {3, 1}, kInf, {1, 1}, 2, 2},
};

class Visits : public ::testing::TestWithParam<VisitCase> {};

TEST_P(Visits, GiveTheWorkedLabelsSweepsAndVisits) {
    const VisitCase& c = GetParam();
    const Array U = c.U(), V = c.V(), W = c.W(), l = column(c.l0), limit = scalar(c.maxSweeps);
    const Array all = none();
    const CallResult r = call(3, {U.get(), V.get(), W.get(), l.get(), limit.get(), all.get(), all.get()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_TRUE(is_label_column(r.outputs[0].get(), c.labels));
    EXPECT_TRUE(same_bits(elements(r.outputs[1].get()), {c.sweeps}));
    EXPECT_TRUE(same_bits(elements(r.outputs[2].get()), {c.visits}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Visits, ::testing::ValuesIn(kVisitCases), case_name<VisitCase>);

// The chain stopped after one sweep leaves nodes 1 and 2 pending (nodes 2 and 3 moved
// after their visits); going on from them alone ends where the sweeps from every node end. With no sweep, the
// pending set is the start set with the moved node and its readers.
TEST(LabelSweeps, PendingSetLetsALaterCallGoOn) {
    const Array U = chain_U(), V = none(), W = chain_W(), l = column({2, 1, 2, 1});
    const Array one = scalar(1), inf = scalar(kInf), all = none();
    const CallResult first = call(4, {U.get(), V.get(), W.get(), l.get(), one.get(), all.get(), all.get()});
    ASSERT_TRUE(succeeded(first));
    EXPECT_EQ(logical_elements(first.outputs[3].get()), (std::vector<bool>{true, true, false, false}));
    const CallResult next = call(4, {U.get(), V.get(), W.get(), first.outputs[0].get(), inf.get(),
                                     first.outputs[3].get(), all.get()});
    ASSERT_TRUE(succeeded(next));
    EXPECT_TRUE(is_label_column(next.outputs[0].get(), {2, 2, 1, 1}));
    EXPECT_TRUE(same_bits(elements(next.outputs[1].get()), {2}));
    EXPECT_TRUE(same_bits(elements(next.outputs[2].get()), {2}));
    EXPECT_EQ(logical_elements(next.outputs[3].get()), std::vector<bool>(4, false));

    const Array zero = scalar(0), start = logicals({true, false, false, false}),
                moved = logicals({false, false, true, false});
    const CallResult none0 = call(4, {U.get(), V.get(), W.get(), l.get(), zero.get(), start.get(), moved.get()});
    ASSERT_TRUE(succeeded(none0));
    EXPECT_TRUE(is_label_column(none0.outputs[0].get(), {2, 1, 2, 1}));
    EXPECT_EQ(logical_elements(none0.outputs[3].get()), (std::vector<bool>{true, true, true, true}));
}

TEST(LabelSweeps, OutputsHaveTheirForms) {
    const Array U = chain_U(), V = none(), W = chain_W(), l = full(2, 2, {2, 1, 2, 1});
    const Array inf = scalar(kInf), all = none();
    for (int outputs = 1; outputs <= 4; ++outputs) {
        const CallResult r = call(outputs, {U.get(), V.get(), W.get(), l.get(), inf.get(), all.get(), all.get()});
        ASSERT_TRUE(succeeded(r));
        ASSERT_EQ(r.outputs.size(), static_cast<std::size_t>(outputs));
        EXPECT_TRUE(is_label_column(r.outputs[0].get(), {2, 2, 1, 1}));
        for (int k = 1; k < outputs && k < 3; ++k) {
            EXPECT_EQ(mxGetClassID(r.outputs[k].get()), mxDOUBLE_CLASS);
            EXPECT_EQ(mxGetNumberOfElements(r.outputs[k].get()), 1u);
        }
        if (outputs == 4) {
            const mxArray* pending = r.outputs[3].get();
            EXPECT_EQ(mxGetClassID(pending), mxLOGICAL_CLASS);
            EXPECT_EQ(mxGetM(pending), 4u);
            EXPECT_EQ(mxGetN(pending), 1u);
        }
    }
}

// --- Sweeps that never settle ----------------------------------------------------------------

// Rings of the given lengths, 2 labels, no unary costs: node i of a ring reads the next node
// alone, with weight -1, so it takes the label the next one does not hold. From all ones, a
// ring of even length n repeats with period n - 1 after one sweep.
struct Rings {
    Array U, V, W;
    std::vector<double> l0;
};

Rings rings(const std::vector<Size>& lengths) {
    Size n = 0;
    for (const Size length : lengths) n += length;
    std::vector<mwIndex> jc{0}, ir;
    Size first = 0;
    for (const Size length : lengths) {
        for (Size k = 0; k < length; ++k) ir.push_back(first + (k + 1) % length), jc.push_back(ir.size());
        first += length;
    }
    return {full(n, 2, std::vector<double>(2 * n, 0.0)), none(),
            sparse(n, n, jc, ir, std::vector<double>(n, -1.0)), std::vector<double>(n, 1.0)};
}

// A small problem whose sweeps may never settle: an asymmetric pattern, negative weights.
Problem chasing_problem(std::uint64_t seed) {
    Draw d(seed);
    Problem p;
    p.n = 1 + d.below(8);
    p.labelCount = 1 + d.below(4);
    p.potts = d.chance(0.6);
    std::vector<double> u(p.n * p.labelCount);
    for (double& x : u) x = d.halves(0, 2);
    p.U = p.potts ? full(p.n, p.labelCount, u) : full(p.labelCount, p.n, u);
    if (p.potts) {
        p.V = none();
    } else {
        std::vector<double> v(p.labelCount * p.labelCount);
        for (double& x : v) x = d.halves(-2, 2);
        p.V = full(p.labelCount, p.labelCount, v);
    }
    std::vector<mwIndex> jc{0}, ir;
    std::vector<double> w;
    for (Size j = 0; j < p.n; ++j) {
        for (Size k = 0; k < p.n; ++k) {
            if (d.chance(0.4)) ir.push_back(k), w.push_back(d.halves(-4, 2));
        }
        jc.push_back(ir.size());
    }
    p.W = sparse(p.n, p.n, jc, ir, w);
    for (Size i = 0; i < p.n; ++i) p.l0.push_back(start_label(d, p.labelCount));
    return p;
}

// A call with all five outputs against the reference, the period included.
::testing::AssertionResult settles_as_the_reference(const Problem& p, double maxSweeps) {
    const Array L = column(p.l0), limit = scalar(maxSweeps), all = none();
    const CallResult r = call(5, {p.U.get(), p.V.get(), p.W.get(), L.get(), limit.get(), all.get(), all.get()});
    if (!succeeded(r)) return succeeded(r);
    const Size limitCount = maxSweeps >= 18446744073709551616.0 ? ~Size{0} : static_cast<Size>(maxSweeps);
    const reference::Sweeps e = expected(p, p.l0, limitCount, nullptr, nullptr);
    ::testing::AssertionResult labels = is_label_column(r.outputs[0].get(), e.labels);
    if (!labels) return labels << " (labels)";
    const auto saturated = [](Size x) { return static_cast<double>(x); };
    if (!same_bits(elements(r.outputs[1].get()), {saturated(e.sweeps)}) ||
        !same_bits(elements(r.outputs[2].get()), {saturated(e.visits)}) ||
        !same_bits(elements(r.outputs[4].get()), {saturated(e.period)})) {
        return ::testing::AssertionFailure()
               << "sweeps, visits, period " << *mxGetPr(r.outputs[1].get()) << ", "
               << *mxGetPr(r.outputs[2].get()) << ", " << *mxGetPr(r.outputs[4].get())
               << "; expected " << e.sweeps << ", " << e.visits << ", " << e.period;
    }
    if (logical_elements(r.outputs[3].get()) != e.pending) {
        return ::testing::AssertionFailure() << "pending set differs";
    }
    return ::testing::AssertionSuccess();
}

const double kHugeLimits[] = {kInf, 18446744073709551616.0, 1e300, 1e15, 123456789, 1000, 20, 7, 1};

// The cases that chase for ever, under no limit (Inf, and 2^64 and above, which act as
// Inf) and under limits small and huge: the labels, sweeps, visits, pending set and period
// of the loop of repeated sweeps, stopped at the documented return with no limit, and
// with a limit as if every sweep were made.
TEST(LabelSweeps, ChasesStopOrCountAsTheLoop) {
    struct Case {
        const char* name;
        Problem p;
    };
    std::vector<Case> cases;
    {  // node 1 reads -1 from node 2, node 2 reads +1 from node 1
        Problem p;
        p.n = 2, p.labelCount = 2;
        p.U = full(2, 2, {0, 0, 0, 0}), p.V = none();
        p.W = sparse(2, 2, {0, 1, 2}, {1, 0}, {-1, 1});
        p.l0 = {1, 1};
        cases.push_back({"two nodes", std::move(p)});
    }
    {  // a ring of three nodes with negative weights both ways
        Problem p;
        p.n = 3, p.labelCount = 2;
        p.U = full(3, 2, {0, 0, 0, 0, 0, 0}), p.V = none();
        p.W = sparse(3, 3, {0, 2, 4, 6}, {1, 2, 0, 2, 0, 1}, {-1, -1, -1, -1, -1, -1});
        p.l0 = {1, 1, 1};
        cases.push_back({"ring of three", std::move(p)});
    }
    {  // rings of periods 3, 5 and 7: a return after 106 sweeps to the labels after sweep 1
        Rings r = rings({4, 6, 8});
        Problem p;
        p.n = 18, p.labelCount = 2;
        p.U = std::move(r.U), p.V = std::move(r.V), p.W = std::move(r.W), p.l0 = r.l0;
        cases.push_back({"rings", std::move(p)});
    }
    {  // a directed 4-cycle: each column and each row holds one entry, yet the pattern is
       // not symmetric, and node k's readers are not those of its own column
        Problem p;
        p.n = 4, p.labelCount = 2;
        p.U = full(4, 2, {0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0}), p.V = none();
        p.W = sparse(4, 4, {0, 1, 2, 3, 4}, {1, 2, 3, 0}, {1, 1, 1, 1});
        p.l0 = {1, 2, 1, 1};
        cases.push_back({"directed 4-cycle", std::move(p)});
    }
    {  // found by the fuzz target, minimized: under Inf it never returned. Node 1 reads +Inf
       // and -1e300 from nodes 2 and 3, node 3 +Inf from node 1 (node 2 only its diagonal).
        Problem p;
        p.n = 3, p.labelCount = 4;
        p.U = full(3, 4, {0, 1.5, kInf, kInf, -2, -2, -2, -1.5, 0.5, 9.5, 9.5, 0.5}), p.V = none();
        p.W = sparse(3, 3, {0, 2, 3, 4}, {1, 2, 1, 0}, {kInf, -1e300, kNaN, kInf});
        p.l0 = {1, 1, 1};
        cases.push_back({"fuzz finding", std::move(p)});
    }
    for (const Case& c : cases) {
        for (const double limit : kHugeLimits) {
            EXPECT_TRUE(settles_as_the_reference(c.p, limit)) << c.name << ", limit " << limit;
        }
    }
    {  // found by the fuzz target: 6 visits a sweep for 2^63 sweeps, more than 2^64 - 1;
       // a count stuck at its largest value must not wrap round in the sweeps after
        Problem p;
        p.n = 6, p.labelCount = 4;
        p.U = full(6, 4, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, -1.5, -1, kNaN, -2, -2, 3.5, 2.5, -2, -2, 9, 9, 9});
        p.V = none();
        const double M = 1.7976931348623157e+308, B = 9.2233720368547758e+18;
        p.W = sparse(6, 6, {0, 5, 10, 15, 18, 21, 24},
                     {4, 2, 0, 1, 3, 4, 2, 0, 1, 3, 2, 0, 5, 3, 1, 3, 1, 5, 3, 1, 5, 3, 1, 5},
                     {1, 1, 1, -B, 9, 9, -2, -2, -2, -2, -2, -2, 5.5, 1, kInf, B, 1, -1, M, kNaN, M, M, -B,
                      0.99999999999999989});
        p.l0 = {1, 1, M, M, 4, M};
        EXPECT_TRUE(settles_as_the_reference(p, 9223372036854775808.0)) << "visit count";
    }
    {  // the same, found again: the count of the periods left stays below 2^64, the sweeps
       // after them pass it
        Problem p;
        p.n = 2, p.labelCount = 3;
        p.U = full(2, 3, {-2, 1, 1, 1, 1, kNaN}), p.V = none();
        p.W = sparse(2, 2, {0, 2, 3}, {0, 1, 0}, {6.5, 5.5, -2});
        p.l0 = {1, 1};
        EXPECT_TRUE(settles_as_the_reference(p, 9223372036854775808.0)) << "visit count, later sweeps";
    }
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        const Problem p = chasing_problem(seed);
        for (const double limit : {kInf, 1e15, 50.0}) {
            ASSERT_TRUE(settles_as_the_reference(p, limit)) << "seed " << seed << ", limit " << limit;
        }
    }
}

// With no limit and no fifth output, a return is reported by the warning label_sweeps:cycle,
// once; asked for, the period comes as the fifth output and no warning is shown.
TEST(LabelSweeps, AReturnIsReportedOnce) {
    const Array U = full(2, 2, {0, 0, 0, 0}), V = none(), W = sparse(2, 2, {0, 1, 2}, {1, 0}, {-1, 1});
    const Array l = column({1, 1}), inf = scalar(kInf), all = none();
    standin::take_warnings();
    const CallResult four = call(4, {U.get(), V.get(), W.get(), l.get(), inf.get(), all.get(), all.get()});
    ASSERT_TRUE(succeeded(four));
    const std::vector<standin::Warning> shown = standin::take_warnings();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].identifier, "label_sweeps:cycle");
    // (2, 2) after sweep 1, (1, 1) after sweep 2, (2, 2) again after sweep 3.
    EXPECT_TRUE(is_label_column(four.outputs[0].get(), {2, 2}));
    EXPECT_TRUE(same_bits(elements(four.outputs[1].get()), {3}));
    EXPECT_EQ(shown[0].message, "the labels after sweep 3 are those after sweep 1: the sweeps "
                                "would repeat for ever, and stop there");
    const CallResult five = call(5, {U.get(), V.get(), W.get(), l.get(), inf.get(), all.get(), all.get()});
    ASSERT_TRUE(succeeded(five));
    EXPECT_TRUE(same_bits(elements(five.outputs[4].get()), {2}));
    EXPECT_TRUE(standin::take_warnings().empty());
    // A limited chase and a settled run warn of nothing.
    const Array limit = scalar(1000);
    ASSERT_TRUE(succeeded(call(4, {U.get(), V.get(), W.get(), l.get(), limit.get(), all.get(), all.get()})));
    const Array cU = chain_U(), cW = chain_W(), cl = column({2, 1, 2, 1});
    ASSERT_TRUE(succeeded(call(4, {cU.get(), V.get(), cW.get(), cl.get(), inf.get(), all.get(), all.get()})));
    EXPECT_TRUE(standin::take_warnings().empty());
}

// Rings of periods 3, 5, ..., 47: the labels return only after about 6e17 sweeps, so the
// call runs until the user interrupts it. The host is asked throughout; once it answers
// yes the call ends with label_sweeps:interrupted, and what it made is freed (the
// sanitizer builds check that nothing leaks).
TEST(LabelSweeps, AnInterruptEndsTheCall) {
    const Rings r = rings({4, 6, 8, 12, 14, 18, 20, 24, 30, 32, 38, 42, 44, 48});
    const Array l = column(r.l0), inf = scalar(kInf), limit = scalar(1e15), all = none();
    for (const mxArray* maxSweeps : {inf.get(), limit.get()}) {
        for (const std::uint64_t answers : {0u, 1u, 200u}) {
            standin::interrupt_after(answers);
            const CallResult c = call(4, {r.U.get(), r.V.get(), r.W.get(), l.get(), maxSweeps, all.get(), all.get()});
            const std::uint64_t asked = standin::interrupt_questions();
            standin::interrupt_after(~std::uint64_t{0});
            ASSERT_TRUE(c.error) << answers;
            EXPECT_EQ(c.error->identifier, "label_sweeps:interrupted");
            EXPECT_EQ(c.error->message, "interrupted by the user (Ctrl-C)");
            EXPECT_FALSE(c.argumentChanged);
            EXPECT_EQ(asked, answers + 1);
        }
    }
    // A call that settles asks too, and is not stopped.
    standin::interrupt_after(~std::uint64_t{0});
    const Array U = chain_U(), V = none(), W = chain_W(), cl = column({2, 1, 2, 1});
    ASSERT_TRUE(succeeded(call(1, {U.get(), V.get(), W.get(), cl.get(), inf.get(), all.get(), all.get()})));
    EXPECT_GE(standin::interrupt_questions(), 1u);
}

// --- Errors --------------------------------------------------------------------------------

// A valid Potts call on the chain, with one argument replaced.
std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(chain_U());
    args.push_back(none());
    args.push_back(chain_W());
    args.push_back(column({1, 2, 1, 2}));
    args.push_back(scalar(3));
    args.push_back(none());
    args.push_back(none());
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kSize = "label_sweeps:size";
const char* const kSizeMessage = "U must be N-by-L when V is [], else L-by-N with V L-by-L";
const char* const kLimit = "label_sweeps:maxSweeps";
const char* const kLimitMessage = "maxSweeps must be a whole number from 0 up, or Inf";
const char* const kStart = "label_sweeps:start";
const char* const kStartMessage = "start must be [] or a logical array of N elements";
const char* const kMoved = "label_sweeps:moved";
const char* const kMovedMessage = "moved must be [] or a logical array of N elements";

const ErrorCase kErrorCases[] = {
    {"six arguments", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     "label_sweeps:nargin", "must have 7 inputs"},
    {"six arguments, no output", 0, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     "label_sweeps:nargin", "must have 7 inputs"},
    {"six outputs", 6, [] { return valid(-1, {}); }, "label_sweeps:nargout",
     "must have at most 5 outputs"},
    {"U sparse", 1, [] { return valid(0, sparse_empty(4, 2)); }, "label_sweeps:U",
     "U must be a real full double matrix"},
    {"V a cell", 1, [] { return valid(1, cell()); }, "label_sweeps:V",
     "V must be [] or a real full double matrix"},
    {"W full", 1, [] { return valid(2, full(4, 4, {})); }, "label_sweeps:W",
     "W must be a real sparse double square matrix"},
    {"U rows not N", 1, [] { return valid(0, full(3, 2, {})); }, kSize, kSizeMessage},
    {"V not L-by-L", 1, [] { return valid(1, full(2, 3, {})); }, kSize, kSizeMessage},
    {"l short", 1, [] { return valid(3, column({1, 2, 1})); }, "label_sweeps:l",
     "l0 must be a real full double array of N labels"},
    {"l logical", 1, [] { return valid(3, logicals({true, true, true, true})); },
     "label_sweeps:l", "l0 must be a real full double array of N labels"},
    {"maxSweeps -1", 1, [] { return valid(4, scalar(-1)); }, kLimit, kLimitMessage},
    {"maxSweeps -0.5", 1, [] { return valid(4, scalar(-0.5)); }, kLimit, kLimitMessage},
    {"maxSweeps 1.5", 1, [] { return valid(4, scalar(1.5)); }, kLimit, kLimitMessage},
    {"maxSweeps NaN", 1, [] { return valid(4, scalar(kNaN)); }, kLimit, kLimitMessage},
    {"maxSweeps -Inf", 1, [] { return valid(4, scalar(-kInf)); }, kLimit, kLimitMessage},
    {"maxSweeps two elements", 1, [] { return valid(4, row({1, 2})); }, kLimit, kLimitMessage},
    {"maxSweeps int32", 1, [] { return valid(4, numeric(mxINT32_CLASS, 1, 1)); }, kLimit,
     kLimitMessage},
    {"start doubles", 1, [] { return valid(5, column({1, 1, 1, 1})); }, kStart, kStartMessage},
    {"start short", 1, [] { return valid(5, logicals({true, true, true})); }, kStart, kStartMessage},
    {"start sparse logical", 1, [] { return valid(5, sparse_logical(4, 1)); }, kStart,
     kStartMessage},
    {"start a cell", 1, [] { return valid(5, cell()); }, kStart, kStartMessage},
    {"moved doubles", 1, [] { return valid(6, column({0, 0, 0, 0})); }, kMoved, kMovedMessage},
    {"moved long", 1, [] { return valid(6, logicals({true, true, true, true, true})); }, kMoved,
     kMovedMessage},
    // The first failure in the order of the arguments wins.
    {"maxSweeps before start", 1,
     [] { auto a = valid(4, scalar(-1)); a[5] = cell(); return a; }, kLimit, kLimitMessage},
    {"l before maxSweeps", 1,
     [] { auto a = valid(3, column({1})); a[4] = cell(); return a; }, "label_sweeps:l",
     "l0 must be a real full double array of N labels"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array a = cell();
    EXPECT_TRUE(did_nothing(call(0, {a.get(), a.get(), a.get(), a.get(), a.get(), a.get(), a.get()})));
}

}  // namespace
