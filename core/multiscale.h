// The multiscale labelling method, whole, over raw arrays: the levels, the sweep schedule,
// the sweeps by worklist, the energies, the coarse problems, the keep-the-better and stop
// rules, and the records that the front ends turn into their reports. It includes the
// kernels and the standard library only, nothing of a host, so that every front end (the
// MEX routine multiscale_run, a Python module, the tests) calls it as it is.
//
// A cycle sweeps the finest level (firstSweeps), then builds ever coarser problems while
// they shrink, sweeping each coarser level before it is coarsened (downSweeps); it sweeps
// the coarsest level, and carries the labels back down, each finer level keeping the
// better of the carried labelling and its own and sweeping again (upSweeps, lastSweeps at
// the finest). A level is coarsened only while it has more than minNodes nodes and fewer
// than maxLevels levels are made; a coarse level as large as its fine level is dropped, and
// one of more than 0.9 times its fine level's nodes is the last. The cycles go on from the
// result of the one before, keep the better of the two, and stop after `cycles` or after
// one that lowers the energy by no more than minGain times its magnitude.
//
// Every run is defined by its arithmetic, the same as that of the interpreted driver the
// tests keep: each energy is label_energy's, each coarse problem that of the aggregation
// kernels (maxD = 1) or of core/galerkin.h (maxD > 1), each sweep label_sweeps'.
//
// What a run owns is kept in a Run object for its length: every level's problem, labels,
// marks and link, the Galerkin scratch; buffers grow only when a level needs more room than
// the same level had in an earlier cycle. Coarse levels are valid by construction (their
// couplings symmetric with rows ascending, their labels in range) and are not tested again;
// the finest level's problem is tested once, before anything else, and a fault comes back
// as a Status. No exception but std::bad_alloc leaves the core.
#ifndef MSLABEL_CORE_MULTISCALE_H
#define MSLABEL_CORE_MULTISCALE_H

#include "kernels/exact_arithmetic.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "core/buffers.h"
#include "core/coarse_couplings.h"
#include "core/galerkin.h"
#include "core/random_order.h"
#include "core/threads.h"
#include "kernels/aggregate.h"
#include "kernels/anchors_from_couplings.h"
#include "kernels/coupling_fault.h"
#include "kernels/interrupt.h"
#include "kernels/label_energy.h"
#include "kernels/label_sweeps.h"
#include "kernels/views.h"

namespace mslabel {
namespace core {
// In an anonymous namespace, as the sweeps' kernel it builds on: each module that includes
// the core has its own copy.
namespace {

// A sweep limit of no limit (Inf in the front ends).
constexpr Size kUnlimited = ~Size{0};

enum class OrderKind { Random, Natural, Given };

// The options, named and defaulted as the driver's. A sweep limit left empty is `sweeps`;
// downSweeps left empty is 2, or `sweeps` when that is less.
struct Options {
    double beta = 0.3;
    Size maxD = 1;
    OrderKind order = OrderKind::Random;
    std::uint64_t seed = 0;
    Size minNodes = 100;
    Size maxLevels = 30;
    Size sweeps = 50;
    std::optional<Size> firstSweeps;
    std::optional<Size> downSweeps;
    std::optional<Size> upSweeps;
    std::optional<Size> lastSweeps;
    Size cycles = 4;
    double minGain = 0.0;
    bool trace = false;
    // The first cycle coarsens as the later ones do, by the couplings between nodes of
    // equal starting label: a run from init goes on as the run that made init would have.
    bool resume = false;
    // In the label-filtered coarsenings under hard aggregation, a coupling between labels
    // a != b also counts for the choice and assignment of the coarse nodes when V(a, b)
    // (1 under Potts) is at most this; 0: equal labels only. Under a smooth V the equal
    // labels alone leave too few couplings for the pyramid to shrink.
    double closeLabels = 0.0;
    // Threads for the passes whose items are independent (the tests of the problem, the
    // starting labels, the transposed costs, the degrees of the choice of the coarse nodes,
    // the assignment to them, the coarse costs under Potts, the gathering of the coarse
    // couplings); every result is the same, bit for bit, for any count. 0 is taken as 1; a
    // build without threads (core/threads.h) runs every pass on the calling thread.
    Size threads = 1;
};

// How the unary costs lie in memory: N-by-L column-major, U(i, a) at i + a * N (a host's
// N-by-L matrix, a NumPy array in Fortran order), or L-by-N, U(a, i) at a + i * L (the
// transpose, a NumPy N-by-L array in C order).
enum class UnaryLayout { NodesByLabels, LabelsByNodes };

// The problem, viewed. Labels and orders are counted from 1, as doubles.
struct Problem {
    Size nodes = 0;
    Size labels = 0;
    const double* unary = nullptr;
    UnaryLayout layout = UnaryLayout::NodesByLabels;
    const double* pairCosts = nullptr;  // L-by-L, V(a, b) at a + b * L; null for Potts
    CscView couplings{0, 0, nullptr, nullptr, nullptr};
    const double* init = nullptr;   // N labels; null: each node's label of least cost
    const double* order = nullptr;  // N node numbers, a permutation, under OrderKind::Given
};

// How a run ended, or what it refused. The refusals are tested in this order.
enum class Status {
    Ok,
    Interrupted,  // the interrupt check asked to stop: the labels are the best so far
    Stopped,      // Hooks::levelDone asked to stop: the labels are the best so far
    Options,      // an option out of its range (beta, maxD, maxLevels, cycles, minGain, closeLabels)
    Unary,        // U: NaN, -Inf, a node with no label below +Inf, or no label at all
    Couplings,    // W: not N-by-N, malformed, not finite, negative or not symmetric
    PairCosts,    // V: not finite or not symmetric
    Init,         // init: not whole labels from 1 to L
    Order,        // order: not a permutation of 1..N
};

// The nodes of a block in the passes over an N-by-L U that go label by label.
constexpr Size kNodeBlock = 256;

// The phases whose seconds the records keep, as the front ends report them.
enum Phase : unsigned {
    kSweepPhase,           // label_sweeps
    kEnergyPhase,          // label_energy
    kAnchorPhase,          // anchors_from_couplings
    kAssignPhase,          // assign_to_anchors
    kCostPhase,            // aggregate_costs
    kCouplingPhase,        // aggregate_couplings
    kThinPhase,            // ThinColumns
    kCoarseningPhase,      // the rest of building a coarse problem (orders, links, Galerkin)
    kPhaseCount
};

// One level of one cycle, finest first within a cycle, as info.levels reports it.
struct LevelRecord {
    Size cycle;
    Size level;
    Size nodes;
    Size coarseNodes;           // 0 at the coarsest
    Size interpolationEntries;  // 0 at the coarsest
    double energyIn;            // of the labels the cycle brought to the level
    Size preSweeps;             // before the level was coarsened (or its coarsening tried)
    double energyCarried;       // of the labels carried from the coarser level; NaN at the coarsest
    double energyBefore;
    double energyAfter;
    Size sweeps;                // after the carrying
    Size preVisits;
    Size visits;
    double seconds[kPhaseCount];
    Size couplingEntries;       // the entries stored in the level's couplings
};

// One energy of the finest level: the cycle, the finest level's sweeps so far, the energy.
struct TraceRow {
    Size cycle;
    Size sweeps;
    double energy;
};

// Sweeps that came back to an earlier labelling under no limit, and were stopped there
// (the sweeps' own rule, kernels/label_sweeps.h): the labels after sweep `sweeps` of a
// level's run were those after sweep `earlier`. A front end may warn of each.
struct RepeatStop {
    Size cycle;
    Size level;
    Size sweeps;
    Size earlier;
};

// What a run reports: the records, and its energies.
struct Report {
    List<LevelRecord> levels;
    List<TraceRow> trace;
    List<RepeatStop> repeats;
    double energyStart = 0.0;
    double energy = 0.0;
    Size cycles = 0;
    double seconds[kPhaseCount] = {};  // the whole run's, energies outside the levels included
};

// What a front end may hear of during a run: an interrupt check, polled between sweeps
// and levels; the visiting orders drawn under OrderKind::Random, each handed over as it is
// drawn (n node numbers from 1), for tests that give the same orders to a reference; and
// each level's record as the level ends (for a report as the run goes).
struct Hooks {
    InterruptCheck interrupt;
    void (*orderDrawn)(void* context, const double* order, Size n) = nullptr;
    // Called as each level of a cycle ends (after its sweeps that follow the carrying, the
    // coarsest first), with its record. Returning true stops the run there, as an
    // interrupt does, but with Status::Stopped.
    bool (*levelDone)(void* context, const LevelRecord& record) = nullptr;
    void* context = nullptr;
};

namespace detail {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adds the seconds since construction to a phase's count when it goes out of scope.
class Timer {
public:
    Timer(double* seconds, Phase phase) : at_(seconds + phase), start_(Clock::now()) {}
    ~Timer() { *at_ += seconds_since(start_); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    double* at_;
    Clock::time_point start_;
};

inline Size add_limits(Size a, Size b) { return a > kUnlimited - b ? kUnlimited : a + b; }

// One level of the pyramid: its problem in the layout its sweeps take (N-by-L under Potts,
// L-by-N with V), its labels and energy, the nodes its next sweep visits, and its link to
// the coarser level.
struct Level {
    Size n = 0;
    const double* costs = nullptr;
    CscView w{0, 0, nullptr, nullptr, nullptr};
    Buffer<double> ownCosts;
    OwnedCsc ownW;
    std::unique_ptr<label_sweeps::Readers> readers;
    Buffer<double> labels;
    double energy = 0.0;
    Buffer<std::uint64_t> marks;  // one bit per node: the nodes a next sweep visits
    bool swept = false;           // false: the next sweep visits every node
    // The link to the coarser level: each node's strongest coarse node, from 0.
    Buffer<Size> strongest;
    Size coarseCount = 0;
    Size entries = 0;
};

}  // namespace detail

// A run of the method. Construct it, then call run() once; the report stays readable after.
class Run {
public:
    Run(const Problem& problem, const Options& options, const Hooks& hooks = Hooks())
        : p_(problem), o_(options), hooks_(hooks), random_(options.seed) {}

    // Tests the problem and the options, as run() and icm() do first (a front end that calls
    // it before it makes its results need not make them for a refusal); `forIcm` tests
    // them as icm() takes them.
    Status check(bool forIcm = false) {
        const Status status = test(forIcm);
        checked_ = status == Status::Ok;
        return status;
    }

    // Labels the problem: `labels` receives N labels from 1 (the best labelling so far when
    // the run is interrupted). Returns a refusal before any work when the problem or the
    // options are at fault, and leaves `labels` as it was then.
    Status run(double* labels);

    // ICM alone: sweeps from problem.init (which must be given) until a sweep changes no
    // label or `maxSweeps`, as icm_sweeps makes them. U may hold any values the sweeps
    // take (NaN and -Inf among them), and V may hold Inf; W is tested as run() tests it
    // (finite, non-negative, symmetric: on other couplings the sweeps may chase one
    // another), V for symmetry and NaN, the labels for range. With `trace`, the
    // report's trace holds the energy before the sweeps and after each; without it no
    // energy is computed, and the report's energies are NaN. The report's one level record
    // holds the sweeps made.
    Status icm(double* labels, Size maxSweeps, bool trace);

    const Report& report() const { return report_; }

private:
    using Level = detail::Level;

    Status test(bool lenient) const;
    void make_finest();
    double energy_of(const Level& lev, const double* labels, double* seconds);
    struct Swept {
        Size sweeps = 0;
        Size visits = 0;
        Size period = 0;  // of a return to an earlier labelling that stopped the sweeps
        bool interrupted = false;
    };
    Swept sweep_level(Level& lev, Size maxSweeps, const unsigned char* replaced, bool trace,
                      Size cycle, Size levelNumber, double* seconds);
    Swept sweep_calls(Level& lev, Size maxSweeps, const unsigned char* replaced, double* seconds);
    Status finish_interrupted(double* labels, double& energyNow, Size cycle, Size firstRecord,
                              Status status = Status::Interrupted);
    bool coarsen(Size k, bool sameLabel, double* seconds, double& coarseEnergy);
    void assign_nodes(const CscView& w, const Size* coarseNumber, const double* filter,
                      double* assigned, Size* strongest) const;
    void potts_costs(const double* costs, Size n, const Size* aggregate, Size nc, double* coarse) const;
    bool interrupted() const { return hooks_.interrupt.requested(); }
    Level& level(Size k) { return *levelsOwner_[k]; }
    void add_seconds(const double* seconds) {
        for (unsigned ph = 0; ph < kPhaseCount; ++ph) report_.seconds[ph] += seconds[ph];
    }
    // A row of the trace: the first of a level's sweeps has the count of the row before
    // it (the energy before them), each later one a sweep more.
    void trace_row(Size cycle, double energy, bool first) {
        const Size done = report_.trace.size() > 0 ? report_.trace.back().sweeps : 0;
        report_.trace.push({cycle, first ? done : done + 1, energy});
    }

    Problem p_;
    Options o_;
    Hooks hooks_;
    RandomOrders random_;
    Report report_;
    std::unique_ptr<std::unique_ptr<Level>[]> levelsOwner_;
    Size levelCapacity_ = 0;
    Buffer<double> order_;       // the visiting order of the level being coarsened; in the
                                 // refining pass, the labels carried to a level
    Buffer<double> fineOrder_;   // a given order, carried down level by level
    Size fineOrderCount_ = 0;
    Buffer<unsigned char> anchors_;
    Buffer<double> sumsAndDegrees_;  // the choice of the coarse nodes' sums and degrees
    Buffer<double> assigned_;
    OwnedCsc closeW_;           // the couplings of close labels (Options::closeLabels)
    Buffer<Size> coarseNumber_;
    Buffer<unsigned char> replaced_;
    Buffer<double> before_;     // the labels before a call of the sweeps
    Buffer<double> entry_;      // the labels before a level's traced sweeps (untraced, the
                                // one call's before_ holds them)
    Buffer<double> checkpoint_; // the labels a traced run under no limit watches for
    GalerkinScratch galerkin_;
    CoarseCouplingMaker couplingMaker_;
    bool needEnergy_ = true;  // false: no energy is wanted (ICM without its trace)
    bool checked_ = false;    // check() found the problem and the options valid
    // Per level of the cycle under way: what the coarsening pass did.
    struct Down {
        double energyIn;
        Size sweeps;
        Size visits;
        double seconds[kPhaseCount];
    };
    List<Down> down_;

    Level& ensure_level(Size k);
};

// --- Implementation ----------------------------------------------------------------------

inline Status Run::test(bool lenient) const {
    const Size n = p_.nodes;
    const Size L = p_.labels;
    if (!lenient) {
        const Options& o = o_;
        if (!(o.beta > 0.0 && o.beta < 1.0) || o.maxD < 1 || o.maxLevels < 1 || o.cycles < 1 ||
            !(o.minGain >= 0.0 && std::isfinite(o.minGain)) ||
            !(o.closeLabels >= 0.0 && std::isfinite(o.closeLabels))) {
            return Status::Options;
        }
    }
    if (n > 0 && p_.unary == nullptr) return Status::Unary;
    // Each part of a test notes a fault in its own flag.
    unsigned char faults[kMostThreads] = {};
    const auto any_fault = [&faults] {
        bool found = false;
        for (const unsigned char f : faults) found = found || f != 0;
        return found;
    };
    if (!lenient) {
        if (n > 0 && L == 0) return Status::Unary;
        const auto node_ok = [&](Size i) {
            bool allowed = false;
            for (Size a = 0; a < L; ++a) {
                const double u = p_.layout == UnaryLayout::NodesByLabels ? p_.unary[i + a * n]
                                                                         : p_.unary[a + i * L];
                if (std::isnan(u) || u == -HUGE_VAL) return false;
                if (u < HUGE_VAL) allowed = true;
            }
            return allowed;
        };
        split_work(n, o_.threads, kLeastPart, [&](Size part, Size begin, Size end) {
            if (p_.layout == UnaryLayout::LabelsByNodes) {
                for (Size i = begin; i < end && !faults[part]; ++i) faults[part] = !node_ok(i);
                return;
            }
            // N-by-L: a block of nodes at a time, label by label, in the order of storage.
            for (Size b = begin; b < end && !faults[part]; b += kNodeBlock) {
                const Size m = end - b < kNodeBlock ? end - b : kNodeBlock;
                bool allowed[kNodeBlock] = {};
                bool bad = false;
                for (Size a = 0; a < L; ++a) {
                    const double* const u = p_.unary + b + a * n;
                    for (Size t = 0; t < m; ++t) {
                        bad = bad || std::isnan(u[t]) || u[t] == -HUGE_VAL;
                        allowed[t] = allowed[t] || u[t] < HUGE_VAL;
                    }
                }
                for (Size t = 0; t < m; ++t) bad = bad || !allowed[t];
                faults[part] = bad;
            }
        });
        if (any_fault()) return Status::Unary;
    }
    const CscView& w = p_.couplings;
    if (w.rows != n || w.cols != n || w.colStarts == nullptr || w.colStarts[0] != 0) {
        return Status::Couplings;
    }
    for (Size j = 0; j < n; ++j) {
        if (w.colStarts[j + 1] < w.colStarts[j]) return Status::Couplings;
    }
    split_work(n, o_.threads, kLeastPart, [&](Size part, Size begin, Size end) {
        for (Size j = begin; j < end && !faults[part]; ++j) {
            for (Index q = w.colStarts[j]; q < w.colStarts[j + 1]; ++q) {
                if (w.rowIndices[q] >= n || (q > w.colStarts[j] && w.rowIndices[q] <= w.rowIndices[q - 1])) {
                    faults[part] = 1;
                }
            }
        }
    });
    if (any_fault()) return Status::Couplings;
    if (kernels::coupling_fault(w).kind != kernels::CouplingFaultKind::None) {
        return Status::Couplings;
    }
    if (p_.pairCosts != nullptr) {
        for (Size a = 0; a < L; ++a) {
            for (Size b = 0; b < L; ++b) {
                const double v = p_.pairCosts[a + b * L];
                if (std::isnan(v) || (!lenient && !std::isfinite(v)) || v != p_.pairCosts[b + a * L]) {
                    return Status::PairCosts;
                }
            }
        }
    }
    if (p_.init != nullptr || lenient) {
        if (p_.init == nullptr && n > 0) return Status::Init;
        const double top = static_cast<double>(L);
        for (Size i = 0; i < n; ++i) {
            const double x = p_.init[i];
            if (!(x >= 1.0 && x <= top && x == std::floor(x))) return Status::Init;
        }
    }
    if (!lenient && o_.order == OrderKind::Given) {
        if (p_.order == nullptr && n > 0) return Status::Order;
        ScratchBuffer<unsigned char> seen(n);
        const double top = static_cast<double>(n);
        for (Size i = 0; i < n; ++i) {
            const double x = p_.order[i];
            if (!(x >= 1.0 && x <= top && x == std::floor(x))) return Status::Order;
            const Size at = index_from_one(x);
            if (seen[at]) return Status::Order;
            seen[at] = 1;
        }
    }
    return Status::Ok;
}

inline Run::Level& Run::ensure_level(Size k) {
    if (k >= levelCapacity_) {
        const Size wanted = k < 8 ? 16 : 2 * k;
        std::unique_ptr<std::unique_ptr<Level>[]> grown(new std::unique_ptr<Level>[wanted]);
        for (Size i = 0; i < levelCapacity_; ++i) grown[i] = std::move(levelsOwner_[i]);
        levelsOwner_ = std::move(grown);
        levelCapacity_ = wanted;
    }
    if (!levelsOwner_[k]) levelsOwner_[k].reset(new Level());
    return *levelsOwner_[k];
}

// The finest level: the problem's own couplings, and its costs in the sweeps' layout (a
// transposed copy only when the given layout is the other one).
inline void Run::make_finest() {
    Level& lev = ensure_level(0);
    const Size n = p_.nodes;
    const Size L = p_.labels;
    lev.n = n;
    lev.w = p_.couplings;
    const UnaryLayout wanted =
        p_.pairCosts == nullptr ? UnaryLayout::NodesByLabels : UnaryLayout::LabelsByNodes;
    if (p_.layout == wanted) {
        lev.costs = p_.unary;
    } else {
        double* out = lev.ownCosts.room(n * L);
        // A block of nodes at a time, so that both the reads and the writes stay in cache.
        constexpr Size kBlock = 32;
        split_work(n, o_.threads, kLeastPart, [&](Size, Size begin, Size end) {
            for (Size b = begin; b < end; b += kBlock) {
                const Size stop = end - b < kBlock ? end : b + kBlock;
                for (Size a = 0; a < L; ++a) {
                    for (Size i = b; i < stop; ++i) {
                        if (wanted == UnaryLayout::LabelsByNodes) {
                            out[a + i * L] = p_.unary[i + a * n];
                        } else {
                            out[i + a * n] = p_.unary[a + i * L];
                        }
                    }
                }
            }
        });
        lev.costs = out;
    }
    lev.readers.reset(new label_sweeps::Readers(lev.w));
    lev.marks.room((n + 63) / 64, true);
    lev.swept = false;
}

inline double Run::energy_of(const Level& lev, const double* labels, double* seconds) {
    const detail::Timer timer(seconds, kEnergyPhase);
    const Size L = p_.labels;
    const bool potts = p_.pairCosts == nullptr;
    const DenseView costs{potts ? lev.n : L, potts ? L : lev.n, lev.costs};
    const DenseView pair{L, L, p_.pairCosts};
    return kernels::label_energy(costs, potts ? nullptr : &pair, lev.w, NumberView{lev.n, labels});
}

// One call's worth of label_sweeps on a level: from its pending nodes (every node when it
// has not been swept), with the nodes `replaced` and their readers, at most `maxSweeps`.
inline Run::Swept Run::sweep_calls(Level& lev, Size maxSweeps, const unsigned char* replaced,
                                   double* seconds) {
    const detail::Timer timer(seconds, kSweepPhase);
    Swept out;
    const Size n = lev.n;
    const Size L = p_.labels;
    const bool potts = p_.pairCosts == nullptr;
    const DenseView pair{L, L, p_.pairCosts};
    const label_sweeps::Costs costs{DenseView{potts ? n : L, potts ? L : n, lev.costs},
                                    potts ? nullptr : &pair, lev.w, L};
    const label_sweeps::Marks marks{lev.marks.data()};
    const bool everyNode = !lev.swept;
    double* const labels = lev.labels.data();
    double* const before = before_.room(n);
    if (n > 0) std::memcpy(before, labels, n * sizeof(double));
    if (everyNode) {
        if (n > 0) std::memset(lev.marks.data(), 0, ((n + 63) / 64) * sizeof(std::uint64_t));
        if (maxSweeps == 0) {
            label_sweeps::mark_start<unsigned char>(*lev.readers, marks, n, nullptr, replaced);
        }
    } else if (replaced != nullptr) {
        for (Size i = 0; i < n; ++i) {
            if (replaced[i]) {
                marks.set(i);
                label_sweeps::mark_readers(*lev.readers, marks, i, false);
            }
        }
    }
    const label_sweeps::Outcome outcome =
        label_sweeps::sweeps(costs, *lev.readers, marks, labels, before, everyNode, maxSweeps,
                         hooks_.interrupt);
    lev.swept = true;
    out.sweeps = outcome.sweeps;
    out.visits = outcome.visits;
    out.period = outcome.period;
    out.interrupted = outcome.interrupted;
    return out;
}

// A level's sweeps, as the interpreted driver's sweep_level makes them: one call of the
// sweeps, or, with the trace, one sweep per call (each going on from the nodes the one
// before left pending), recording the energy after each. Leaves the level's energy that of
// its labels.
inline Run::Swept Run::sweep_level(Level& lev, Size maxSweeps, const unsigned char* replaced,
                                   bool trace, Size cycle, Size levelNumber, double* seconds) {
    const Size n = lev.n;
    const double energyBefore = lev.energy;
    const double* in = nullptr;
    if (trace) {
        double* const entry = entry_.room(n);
        if (n > 0) std::memcpy(entry, lev.labels.data(), n * sizeof(double));
        in = entry;
    }
    Swept total;
    double energy = energyBefore;
    if (!trace) {
        total = sweep_calls(lev, maxSweeps, replaced, seconds);
        in = before_.data();
        if (total.period != 0) {
            report_.repeats.push({cycle, levelNumber, total.sweeps, total.sweeps - total.period});
        }
    } else {
        // One sweep per call; under no limit, the labels after sweep 2^k - 1 are kept, and
        // the sweeps stop at a return to them (the sweeps' own rule, one sweep at a time).
        trace_row(cycle, energyBefore, true);
        const Size perCall = maxSweeps < 1 ? maxSweeps : 1;
        const bool watch = maxSweeps == kUnlimited;
        double* const checkpoint = watch ? checkpoint_.room(n) : nullptr;
        if (watch && n > 0) std::memcpy(checkpoint, in, n * sizeof(double));
        Size checkpointSweep = 0;
        const unsigned char* moved = replaced;
        bool goingOn = true;
        while (goingOn) {
            const Swept one = sweep_calls(lev, perCall, moved, seconds);
            moved = nullptr;
            total.sweeps += one.sweeps;
            total.visits += one.visits;
            if (one.interrupted) {
                total.interrupted = true;
                break;
            }
            bool pending = false;
            const Size words = (n + 63) / 64;
            for (Size q = 0; q < words && !pending; ++q) pending = lev.marks.data()[q] != 0;
            const double* const labels = lev.labels.data();
            bool changed = false;
            const double* const before = before_.data();
            for (Size i = 0; i < n && !changed; ++i) changed = labels[i] != before[i];
            goingOn = one.sweeps > 0 && total.sweeps < maxSweeps && (pending || changed);
            if (one.sweeps > 0) {
                energy = energy_of(lev, labels, seconds);
                trace_row(cycle, energy, false);
            }
            if (goingOn && watch) {
                bool same = true;
                for (Size i = 0; i < n && same; ++i) same = labels[i] == checkpoint[i];
                if (same) {
                    report_.repeats.push({cycle, levelNumber, total.sweeps, checkpointSweep});
                    goingOn = false;
                } else if (total.sweeps == 2 * checkpointSweep + 1) {
                    std::memcpy(checkpoint, labels, n * sizeof(double));
                    checkpointSweep = total.sweeps;
                }
            }
            if (goingOn && interrupted()) {
                total.interrupted = true;
                break;
            }
        }
    }
    // (The labels on entry, not those before the last call: a traced run's last call may
    // make no sweep, when it is interrupted at its start.)
    bool moved = total.sweeps > 1;
    if (total.sweeps == 1) {
        for (Size i = 0; i < n && !moved; ++i) moved = lev.labels.data()[i] != in[i];
    }
    // Interrupted, the labels may be those of a sweep left part-way: their own energy.
    if (!moved) {
        lev.energy = energyBefore;
    } else if (trace && !total.interrupted) {
        lev.energy = energy;
    } else if (needEnergy_ || total.interrupted) {
        lev.energy = energy_of(lev, lev.labels.data(), seconds);
    }
    return total;
}

// Each node's coarse node under hard aggregation, as assign_to_anchors chooses it: a coarse
// node itself, else its strongest coupling (weight above 0, of equal label under a filter)
// to a coarse node, the lowest-numbered on a tie. `coarseNumber` holds each coarse node's
// number from 1 (0 for the others); `assigned` (unless null) receives the numbers from 1,
// `strongest` from 0. Every node is decided alone: the threads share the nodes.
inline void Run::assign_nodes(const CscView& w, const Size* coarseNumber, const double* filter,
                              double* assigned, Size* strongest) const {
    split_work(w.cols, o_.threads, kLeastPart, [&](Size, Size begin, Size end) {
        const Index* const colStarts = w.colStarts;
        const Index* const rowIndices = w.rowIndices;
        const double* const weights = w.values;
        for (Size p = begin; p < end; ++p) {
            Size best = coarseNumber[p];
            if (best == 0) {
                double strength = 0.0;
                for (Index k = colStarts[p]; k < colStarts[p + 1]; ++k) {
                    const Size r = rowIndices[k];
                    const double x = weights[k];
                    if (r == p || coarseNumber[r] == 0 || !(x > 0.0) ||
                        (filter != nullptr && filter[r] != filter[p])) {
                        continue;
                    }
                    if (best == 0 || x > strength || (x == strength && coarseNumber[r] < best)) {
                        best = coarseNumber[r];
                        strength = x;
                    }
                }
            }
            if (assigned != nullptr) assigned[p] = static_cast<double>(best);
            strongest[p] = best - 1;
        }
    });
}

// The coarse costs under Potts, as aggregate_costs sums them: coarse (c, a) is 0.0 plus the
// costs (i, a) of the fine nodes i of c, in the order of i. Four labels are summed in one
// pass over the nodes (four sums that do not wait for one another, where one label's sum
// waits for its last addition whenever two nodes in a row share a coarse node); the threads
// share the groups of labels.
inline void Run::potts_costs(const double* costs, Size n, const Size* aggregate, Size nc,
                             double* coarse) const {
    const Size L = p_.labels;
    const Size groups = (L + 3) / 4;
    split_work(groups, o_.threads, n >= kLeastPart ? 1 : groups, [&](Size, Size begin, Size end) {
        for (Size g = begin; g < end; ++g) {
            const Size a = 4 * g;
            const Size width = a + 4 <= L ? 4 : L - a;
            std::fill(coarse + a * nc, coarse + (a + width) * nc, 0.0);
            if (width == 4) {
                const double* const u0 = costs + a * n;
                const double* const u1 = u0 + n;
                const double* const u2 = u1 + n;
                const double* const u3 = u2 + n;
                double* const c0 = coarse + a * nc;
                double* const c1 = c0 + nc;
                double* const c2 = c1 + nc;
                double* const c3 = c2 + nc;
                for (Size i = 0; i < n; ++i) {
                    const Size c = aggregate[i];
                    c0[c] = c0[c] + u0[i];
                    c1[c] = c1[c] + u1[i];
                    c2[c] = c2[c] + u2[i];
                    c3[c] = c3[c] + u3[i];
                }
            } else {
                for (Size b = a; b < L; ++b) {
                    const double* const u = costs + b * n;
                    double* const cb = coarse + b * nc;
                    for (Size i = 0; i < n; ++i) cb[aggregate[i]] = cb[aggregate[i]] + u[i];
                }
            }
        }
    });
}

// Builds level k + 1 from level k, and gives the energy of its labels (label_energy's).
// Returns false when the coarse level would keep every node, and is dropped.
inline bool Run::coarsen(Size k, bool sameLabel, double* seconds, double& coarseEnergy) {
    Level& fine = level(k);
    const Size n = fine.n;
    const Size L = p_.labels;
    const bool potts = p_.pairCosts == nullptr;
    const double* filter = sameLabel ? fine.labels.data() : nullptr;
    // The couplings that choose and assign the coarse nodes: all, those between equal
    // labels (the filter), or those between close labels (a copy of W without the rest).
    CscView chooser = fine.w;
    if (filter != nullptr && o_.closeLabels > 0.0 && o_.maxD == 1) {
        const detail::Timer timer(seconds, kCoarseningPhase);
        const CscView& w = fine.w;
        const Index room = w.colStarts[n];
        closeW_.shape(n, n, room);
        const CscResult out = closeW_.result(room);
        Index at = 0;
        for (Size j = 0; j < n; ++j) {
            out.colStarts[j] = at;
            const Size b = index_from_one(filter[j]);
            for (Index e = w.colStarts[j]; e < w.colStarts[j + 1]; ++e) {
                const Size a = index_from_one(filter[w.rowIndices[e]]);
                const double v = potts ? (a != b ? 1.0 : 0.0) : p_.pairCosts[a + b * L];
                if (a == b || v <= o_.closeLabels) {
                    out.rowIndices[at] = w.rowIndices[e];
                    out.values[at] = w.values[e];
                    ++at;
                }
            }
        }
        out.colStarts[n] = at;
        chooser = closeW_.view();
        filter = nullptr;
    }
    double* order = nullptr;
    {
        const detail::Timer timer(seconds, kCoarseningPhase);
        if (o_.order == OrderKind::Given) {
            order = fineOrder_.data();
        } else {
            order = order_.room(n);
            if (o_.order == OrderKind::Random) {
                random_.permutation(order, n);
                if (hooks_.orderDrawn != nullptr) hooks_.orderDrawn(hooks_.context, order, n);
            } else {
                for (Size i = 0; i < n; ++i) order[i] = static_cast<double>(i + 1);
            }
        }
    }
    unsigned char* const anchors = anchors_.room(n, true);
    {
        // anchors_from_couplings' pass, with its degrees made on the threads (each node's
        // alone) into memory the run keeps, beside the sums, zeroed there.
        const detail::Timer timer(seconds, kAnchorPhase);
        double* const sumsAndDegrees = sumsAndDegrees_.room(2 * n);
        split_work(n, o_.threads, kLeastPart, [&](Size, Size begin, Size end) {
            for (Size r = begin; r < end; ++r) sumsAndDegrees[2 * r] = 0.0;
            kernels::coupling_degrees<2>(chooser, filter, sumsAndDegrees + 1, begin, end);
        });
        kernels::anchors_with_degrees(chooser, NumberView{filter ? n : 0, filter}, NumberView{n, order},
                                      o_.beta, sumsAndDegrees, MarkResult{n, anchors});
    }
    Size nc = 0;
    Size* const coarseNumber = coarseNumber_.room(n);
    for (Size i = 0; i < n; ++i) coarseNumber[i] = anchors[i] ? ++nc : 0;
    if (nc >= n) return false;

    Level& coarse = ensure_level(k + 1);
    coarse.n = nc;
    double* const coarseLabels = coarse.labels.room(nc);
    for (Size i = 0; i < n; ++i) {
        if (coarseNumber[i] != 0) coarseLabels[coarseNumber[i] - 1] = fine.labels.data()[i];
    }
    Size* const strongest = fine.strongest.room(n);
    fine.coarseCount = nc;
    // Zeroed where they are summed (aggregate_costs, potts_costs, the Galerkin products).
    double* const coarseCosts = coarse.ownCosts.room(nc * L);
    if (o_.maxD == 1) {
        // The coarse numbers as doubles, for aggregate_costs with V only.
        double* const assigned = potts ? nullptr : assigned_.room(n);
        {
            const detail::Timer timer(seconds, kAssignPhase);
            assign_nodes(chooser, coarseNumber, filter, assigned, strongest);
        }
        fine.entries = n;
        const DenseView costs{potts ? n : L, potts ? L : n, fine.costs};
        const DenseView pair{L, L, p_.pairCosts};
        const NumberView aggregates{n, assigned};
        {
            const detail::Timer timer(seconds, kCostPhase);
            if (potts) {
                potts_costs(fine.costs, n, strongest, nc, coarseCosts);
            } else {
                std::fill(coarseCosts, coarseCosts + nc * L, 0.0);
                kernels::aggregate_costs(costs, &pair, fine.w, aggregates, nc,
                                         [&] { return DenseResult{L, nc, coarseCosts}; });
            }
        }
        double pairs = 0.0;
        {
            const detail::Timer timer(seconds, kCouplingPhase);
            pairs = couplingMaker_.make(fine.w, strongest, nc, o_.threads, coarse.ownW, coarseLabels,
                                        p_.pairCosts, L);
        }
        // The energy's unary part, node by node as label_energy sums it, and then its pairs.
        const detail::Timer timer(seconds, kEnergyPhase);
        double unary = 0.0;
        for (Size c = 0; c < nc; ++c) {
            const Size a = index_from_one(coarseLabels[c]);
            unary = unary + (potts ? coarseCosts[c + a * nc] : coarseCosts[a + c * L]);
        }
        coarseEnergy = unary + pairs;
    } else {
        const detail::Timer timer(seconds, kCoarseningPhase);
        const FineLevel view{L, fine.costs, p_.pairCosts, fine.w, filter};
        fine.entries = galerkin_coarse_problem(view, coarseNumber, nc, o_.maxD, galerkin_,
                                               strongest, coarseCosts, coarse.ownW);
    }
    {
        const detail::Timer timer(seconds, kCoarseningPhase);
        coarse.costs = coarseCosts;
        coarse.w = coarse.ownW.view();
        coarse.readers.reset(new label_sweeps::Readers(coarse.w, label_sweeps::Readers::KnownSymmetric{}));
        coarse.marks.room((nc + 63) / 64, true);
        coarse.swept = false;
        if (o_.order == OrderKind::Given) {
            // The coarse level visits its nodes in the order of their fine nodes.
            double* const fo = fineOrder_.data();
            Size kept = 0;
            for (Size i = 0; i < fineOrderCount_; ++i) {
                const Size c = coarseNumber[index_from_one(fo[i])];
                if (c != 0) fo[kept++] = static_cast<double>(c);
            }
            fineOrderCount_ = kept;
        }
    }
    if (o_.maxD > 1) coarseEnergy = energy_of(coarse, coarse.labels.data(), seconds);
    return true;
}

inline Status Run::run(double* labels) {
    if (!checked_) {
        const Status refused = check(false);
        if (refused != Status::Ok) return refused;
    }
    const Size n = p_.nodes;
    const Size L = p_.labels;
    double* const runSeconds = report_.seconds;
    // The starting labels: init, or each node's label of least cost (the lowest on a tie).
    if (p_.init != nullptr) {
        if (n > 0) std::memcpy(labels, p_.init, n * sizeof(double));
    } else {
        split_work(n, o_.threads, kLeastPart, [&](Size, Size begin, Size end) {
            if (p_.layout == UnaryLayout::LabelsByNodes) {
                for (Size i = begin; i < end; ++i) {
                    Size best = 0;
                    double least = 0.0;
                    for (Size a = 0; a < L; ++a) {
                        const double u = p_.unary[a + i * L];
                        if (a == 0 || u < least) {
                            best = a;
                            least = u;
                        }
                    }
                    labels[i] = static_cast<double>(best + 1);
                }
                return;
            }
            // N-by-L: a block of nodes at a time, label by label (each node's labels still
            // in order), in the order of storage.
            for (Size b = begin; b < end; b += kNodeBlock) {
                const Size m = end - b < kNodeBlock ? end - b : kNodeBlock;
                Size best[kNodeBlock] = {};
                double least[kNodeBlock];
                for (Size t = 0; t < m; ++t) least[t] = p_.unary[b + t];
                for (Size a = 1; a < L; ++a) {
                    const double* const u = p_.unary + b + a * n;
                    for (Size t = 0; t < m; ++t) {
                        if (u[t] < least[t]) {
                            best[t] = a;
                            least[t] = u[t];
                        }
                    }
                }
                for (Size t = 0; t < m; ++t) labels[b + t] = static_cast<double>(best[t] + 1);
            }
        });
    }
    if (n == 0) return Status::Ok;

    const Size firstSweeps = o_.firstSweeps.value_or(o_.sweeps);
    const Size downSweeps = o_.downSweeps.value_or(o_.sweeps < 2 ? o_.sweeps : 2);
    const Size upSweeps = o_.upSweeps.value_or(o_.sweeps);
    const Size lastSweeps = o_.lastSweeps.value_or(o_.sweeps);

    make_finest();
    Level& finest = level(0);
    double* const finestLabels = finest.labels.room(n);
    report_.energyStart = energy_of(finest, labels, runSeconds);
    double energyNow = report_.energyStart;
    report_.energy = energyNow;
    // The finest level's pending nodes between cycles: those of the labelling kept.
    Buffer<std::uint64_t> keptMarks;
    std::uint64_t* const kept = keptMarks.room((n + 63) / 64, true);
    bool keptSwept = false;
    const Size words = (n + 63) / 64;
    bool stopAsked = false;  // Hooks::levelDone asked to stop

    for (Size cycle = 1; cycle <= o_.cycles; ++cycle) {
        // --- From fine to coarse.
        std::memcpy(finestLabels, labels, n * sizeof(double));
        finest.energy = energyNow;
        std::memcpy(finest.marks.data(), kept, words * sizeof(std::uint64_t));
        finest.swept = keptSwept;
        if (o_.order == OrderKind::Given) {
            std::memcpy(fineOrder_.room(n), p_.order, n * sizeof(double));
            fineOrderCount_ = n;
        }
        Size levels = 1;
        Size coarsened = 0;  // the levels swept before a coarsening was tried
        bool stop = false;
        down_.clear();
        while (levels < o_.maxLevels && level(levels - 1).n > o_.minNodes) {
            const Size k = levels - 1;
            Down d;
            std::memset(&d, 0, sizeof d);
            Level& lev = level(k);
            d.energyIn = lev.energy;
            const Swept s = sweep_level(lev, k == 0 ? firstSweeps : downSweeps, nullptr,
                                        o_.trace && k == 0, cycle, k + 1, d.seconds);
            d.sweeps = s.sweeps;
            d.visits = s.visits;
            stop = s.interrupted || interrupted();
            bool built = false;
            if (!stop) {
                double energy = 0.0;
                built = coarsen(k, cycle > 1 || o_.resume, d.seconds, energy);
                if (built) level(k + 1).energy = energy;
            }
            down_.push(d);
            coarsened = levels;
            if (!built) break;
            ++levels;
            if (static_cast<double>(level(k + 1).n) > 0.9 * static_cast<double>(lev.n)) break;
        }
        // The records of the cycle, finest first; the refining pass fills them in.
        const Size firstRecord = report_.levels.size();
        for (Size k = 0; k < levels; ++k) {
            LevelRecord r;
            std::memset(&r, 0, sizeof r);
            r.cycle = cycle;
            r.level = k + 1;
            r.nodes = level(k).n;
            r.couplingEntries = level(k).w.colStarts[level(k).n];
            r.energyCarried = NAN;
            if (k + 1 < levels) {
                r.coarseNodes = level(k).coarseCount;
                r.interpolationEntries = level(k).entries;
            }
            if (k < coarsened) {
                const Down& d = down_[k];
                r.energyIn = d.energyIn;
                r.preSweeps = d.sweeps;
                r.preVisits = d.visits;
                for (unsigned ph = 0; ph < kPhaseCount; ++ph) r.seconds[ph] = d.seconds[ph];
            }
            report_.levels.push(r);
        }
        if (stop) return finish_interrupted(labels, energyNow, cycle, firstRecord);

        // --- From coarse to fine.
        for (Size k = levels; k-- > 0;) {
            Level& lev = level(k);
            LevelRecord& r = report_.levels[firstRecord + k];
            double* const sec = r.seconds;
            if (k >= coarsened) r.energyIn = lev.energy;
            const unsigned char* replaced = nullptr;
            if (k + 1 < levels) {
                const Level& coarse = level(k + 1);
                double* const carried = order_.room(lev.n);  // no order is drawn now
                {
                    const detail::Timer timer(sec, kCoarseningPhase);
                    const Size* const strongest = lev.strongest.data();
                    const double* const coarseLabels = coarse.labels.data();
                    for (Size i = 0; i < lev.n; ++i) carried[i] = coarseLabels[strongest[i]];
                }
                r.energyCarried = energy_of(lev, carried, sec);
                if (r.energyCarried <= lev.energy) {
                    unsigned char* const changed = replaced_.room(lev.n);
                    double* const own = lev.labels.data();
                    for (Size i = 0; i < lev.n; ++i) {
                        changed[i] = carried[i] != own[i];
                        own[i] = carried[i];
                    }
                    replaced = changed;
                    lev.energy = r.energyCarried;
                }
            }
            r.energyBefore = lev.energy;
            Size maxSweeps = upSweeps;
            if (k == 0) maxSweeps = coarsened == 0 ? detail::add_limits(firstSweeps, lastSweeps) : lastSweeps;
            const Swept s = sweep_level(lev, maxSweeps, replaced, o_.trace && k == 0, cycle, k + 1, sec);
            r.sweeps = s.sweeps;
            r.visits = s.visits;
            r.energyAfter = lev.energy;
            if (hooks_.levelDone != nullptr && hooks_.levelDone(hooks_.context, r)) stopAsked = true;
            if ((s.interrupted || interrupted()) && k > 0) {
                return finish_interrupted(labels, energyNow, cycle, firstRecord);
            }
            if (stopAsked && k > 0) {
                return finish_interrupted(labels, energyNow, cycle, firstRecord, Status::Stopped);
            }
        }
        for (Size q = firstRecord; q < report_.levels.size(); ++q) add_seconds(report_.levels[q].seconds);

        // --- The better of the cycle's result and the labels it started from.
        const double energyBefore = energyNow;
        const double candidate = finest.energy;
        report_.cycles = cycle;
        if (candidate <= energyNow) {
            std::memcpy(labels, finestLabels, n * sizeof(double));
            std::memcpy(kept, finest.marks.data(), words * sizeof(std::uint64_t));
            keptSwept = true;
            energyNow = candidate;
        }
        report_.energy = energyNow;
        if (interrupted()) return Status::Interrupted;
        if (stopAsked) return Status::Stopped;
        const double gain = energyBefore - candidate;
        double threshold = 0.0;
        if (o_.minGain > 0.0) threshold = o_.minGain * std::fabs(energyBefore);
        if (!(gain > threshold)) break;
    }
    return Status::Ok;
}

// An interrupted cycle: its records stay as far as they were filled in, and the run's
// labels are the better of those it kept and the finest level's (no worse, on a tie).
inline Status Run::finish_interrupted(double* labels, double& energyNow, Size cycle,
                                      Size firstRecord, Status status) {
    for (Size q = firstRecord; q < report_.levels.size(); ++q) add_seconds(report_.levels[q].seconds);
    Level& finest = level(0);
    if (finest.energy <= energyNow) {
        std::memcpy(labels, finest.labels.data(), finest.n * sizeof(double));
        energyNow = finest.energy;
    }
    report_.cycles = cycle;
    report_.energy = energyNow;
    return status;
}

inline Status Run::icm(double* labels, Size maxSweeps, bool trace) {
    if (!checked_) {
        const Status refused = check(true);
        if (refused != Status::Ok) return refused;
    }
    const Size n = p_.nodes;
    if (n > 0) std::memcpy(labels, p_.init, n * sizeof(double));
    make_finest();
    Level& lev = level(0);
    double* const own = lev.labels.room(n);
    if (n > 0) std::memcpy(own, labels, n * sizeof(double));
    LevelRecord r;
    std::memset(&r, 0, sizeof r);
    r.cycle = 1;
    r.level = 1;
    r.nodes = n;
    r.couplingEntries = p_.couplings.colStarts[n];
    r.energyCarried = NAN;
    needEnergy_ = trace;
    lev.energy = trace ? energy_of(lev, own, r.seconds) : NAN;
    r.energyIn = r.energyBefore = lev.energy;
    const Swept s = sweep_level(lev, maxSweeps, nullptr, trace, 1, 1, r.seconds);
    r.sweeps = s.sweeps;
    r.visits = s.visits;
    r.energyAfter = lev.energy;
    if (n > 0) std::memcpy(labels, own, n * sizeof(double));
    report_.levels.push(r);
    report_.cycles = 1;
    report_.energyStart = r.energyIn;
    report_.energy = r.energyAfter;
    add_seconds(r.seconds);
    return s.interrupted ? Status::Interrupted : Status::Ok;
}

}  // namespace
}  // namespace core
}  // namespace mslabel

#endif
