// The kernel of label_sweeps(U, V, W, l0, maxSweeps, start, moved): repeated in-place sweeps
// of iterated conditional modes, under a Potts or a matrix pair cost, that visit only the
// nodes that may move, over the views of kernels/views.h (no host).
//
// A node's own label plays no part in its update, so a node none of whose neighbours has
// changed since its last visit would get its label again. Each sweep therefore visits, in
// node order, only the nodes marked as needing a visit; when a visit changes node k's label,
// every node that reads k is marked. One bit per node serves both this sweep and the next:
// a mark after the current node is visited in this sweep, one before it in the next, just
// as the full sweep would see the change. The labels and the sweep count are those of
// repeated full sweeps bit for bit, provided the unmarked nodes were at a fixed point.
//
// Sweeps need not settle (a W or V that is not symmetric, or rounding, can make labels chase
// one another), and the labelling after a sweep decides every later one. So the labellings
// at the ends of sweeps are watched for a return to an earlier one, at a cost per change,
// not per node: with no limit the sweeps stop there; with a limit the whole periods left are
// counted without being swept, which gives the result of sweeping them. The caller may also
// stop the sweeps through an InterruptCheck, asked after every kInterruptInterval steps.
#ifndef MSLABEL_KERNELS_LABEL_SWEEPS_H
#define MSLABEL_KERNELS_LABEL_SWEEPS_H

#include "exact_arithmetic.h"

#include <cstring>

#include "interrupt.h"

#include "label_sweep.h"
#include "matrix_label_sweep.h"
#include "uniform_label_sweep.h"
#include "views.h"

namespace mslabel::label_sweeps {
namespace {

// The costs: `pair` is null for Potts (unary N-by-L, one row per node), else L-by-L with
// unary L-by-N (one column per node), as the two one-sweep kernels take them.
struct Costs {
    DenseView unary;
    const DenseView* pair;
    CscView weights;
    Size labelCount;
};

// Whether W's pattern is symmetric, for a W whose rows ascend strictly in every column: the
// columns are taken in order, and entry (k, j) must be the next unmatched entry of column k,
// which is (j, k) when the pattern is symmetric. One pass, one cursor per column.
bool pattern_is_symmetric(const CscView& w) {
    const Size n = w.cols;
    for (Size j = 0; j < n; ++j) {
        for (Size p = w.colStarts[j] + 1; p < w.colStarts[j + 1]; ++p) {
            if (!(w.rowIndices[p - 1] < w.rowIndices[p])) return false;
        }
    }
    const auto cursor = scratch_buffer<Index>(n);
    for (Size k = 0; k < n; ++k) cursor[k] = w.colStarts[k];
    for (Size j = 0; j < n; ++j) {
        for (Size p = w.colStarts[j]; p < w.colStarts[j + 1]; ++p) {
            const Size k = w.rowIndices[p];
            if (cursor[k] == w.colStarts[k + 1] || w.rowIndices[cursor[k]] != j) return false;
            ++cursor[k];
        }
    }
    for (Size k = 0; k < n; ++k) {
        if (cursor[k] != w.colStarts[k + 1]) return false;
    }
    return true;
}

// Who reads each node's label: node i reads the rows stored in W's column i, so the readers
// of node k are the columns that store row k, nodes[starts[k]] up to nodes[starts[k + 1]].
// For a W whose pattern is symmetric those are W's own column k; otherwise the pattern is
// transposed once, into N + 1 and nnz(W) indices of its own.
class Readers {
public:
    explicit Readers(const CscView& w)
        : symmetric_(pattern_is_symmetric(w)),
          ownStarts_(symmetric_ ? 0 : w.cols + 1),
          ownNodes_(symmetric_ ? 0 : w.colStarts[w.cols]) {
        if (symmetric_) {
            starts_ = w.colStarts;
            nodes_ = w.rowIndices;
            return;
        }
        const Size n = w.cols;
        Index* const starts = ownStarts_.data();
        for (Size j = 0; j < n; ++j) {
            for (Size p = w.colStarts[j]; p < w.colStarts[j + 1]; ++p) ++starts[w.rowIndices[p] + 1];
        }
        for (Size k = 0; k < n; ++k) starts[k + 1] += starts[k];
        const auto next = scratch_buffer<Index>(n);
        if (n > 0) std::memcpy(next.data(), starts, n * sizeof(Index));
        Index* const nodes = ownNodes_.data();
        for (Size j = 0; j < n; ++j) {
            for (Size p = w.colStarts[j]; p < w.colStarts[j + 1]; ++p) nodes[next[w.rowIndices[p]]++] = j;
        }
        starts_ = starts;
        nodes_ = nodes;
    }

    bool symmetric() const { return symmetric_; }
    Size begin(Size k) const { return starts_[k]; }
    Size end(Size k) const { return starts_[k + 1]; }
    Size node(Size p) const { return nodes_[p]; }

private:
    bool symmetric_;
    ScratchBuffer<Index> ownStarts_;
    ScratchBuffer<Index> ownNodes_;
    const Index* starts_ = nullptr;
    const Index* nodes_ = nullptr;
};

// One bit per node, node i in bit i % 64 of word i / 64.
struct Marks {
    std::uint64_t* words;

    void set(Size i) const { words[i / 64] |= std::uint64_t{1} << (i % 64); }
    bool test(Size i) const { return (words[i / 64] >> (i % 64)) & 1; }
};

// The position of the lowest set bit of a nonzero word.
inline Size lowest_bit(std::uint64_t bits) {
#if defined(__GNUC__)
    return static_cast<Size>(__builtin_ctzll(bits));
#else
    Size at = 0;
    while (!((bits >> at) & 1)) ++at;
    return at;
#endif
}

// Marks every reader of node k but k itself; with `below` set, only those before k.
MSLABEL_ALWAYS_INLINE void mark_readers(const Readers& readers, const Marks& marks, Size k,
                                        bool below) {
    for (Size p = readers.begin(k), end = readers.end(k); p < end; ++p) {
        const Size j = readers.node(p);
        if (j != k && (!below || j < k)) marks.set(j);
    }
}

// Node i's label index under the current labels, as one full sweep computes it: the Potts
// costs start from U(i, a) and the weights of the neighbours holding a are subtracted in
// storage order; the matrix ones start from U(:, i) and get w * V(:, b) added in storage
// order, each product rounded first. The lowest label of least cost wins, a NaN cost never
// chosen unless it is label 1's. `cost` holds L doubles.
template <Size kLabels>
MSLABEL_ALWAYS_INLINE Size visit(const Costs& c, const double* labels, Size i, double* cost) {
    const Size labelCount = kLabels != 0 ? kLabels : c.labelCount;
    if (labelCount == 0) return 0;
    const double labelLimit = label_limit(labelCount);
    const CscView& w = c.weights;
    if (c.pair == nullptr) {
        const Size n = w.cols;
        const double* u = c.unary.data + i;
        for (Size a = 0; a < labelCount; ++a) cost[a] = u[a * n];
        for (Size p = w.colStarts[i], end = w.colStarts[i + 1]; p < end; ++p) {
            const Size k = w.rowIndices[p];
            Size b = 0;
            if (k == i || !neighbour_label_index(labels[k], labelLimit, b)) continue;
            cost[b] = cost[b] - w.values[p];
        }
    } else {
        std::memcpy(cost, c.unary.data + i * labelCount, labelCount * sizeof(double));
        for (Size p = w.colStarts[i], end = w.colStarts[i + 1]; p < end; ++p) {
            const Size k = w.rowIndices[p];
            Size b = 0;
            if (k == i || !neighbour_label_index(labels[k], labelLimit, b)) continue;
            const double* v = c.pair->data + b * labelCount;
            const double weight = w.values[p];
            for (Size a = 0; a < labelCount; ++a) cost[a] = weight * v[a] + cost[a];
        }
    }
    return least_cost_index(cost, labelCount);
}

// Marks the nodes a first sweep must visit when it is not a full one: each node set in
// `start` (every node when it is null), and each node set in `moved` (none when null) with
// every node that reads it.
template <typename Flag>
void mark_start(const Readers& readers, const Marks& marks, Size n, const Flag* start,
                const Flag* moved) {
    for (Size i = 0; i < n; ++i) {
        if (start == nullptr || start[i]) marks.set(i);
        if (moved != nullptr && moved[i]) {
            marks.set(i);
            mark_readers(readers, marks, i, false);
        }
    }
}

#if MSLABEL_VECTOR_EXTENSIONS()
// The same visit for a fixed count of labels, the costs in kLabels / 4 vector registers
// (rounded up), as the full sweeps keep them: a Potts neighbour's weight is subtracted from
// its label's lane, +0.0 from the others (which leaves every cost as it is, -0.0 and NaN
// included); a matrix neighbour adds w * V(:, b) lane by lane, the same two roundings. The
// lanes past the last label hold +Inf (or become NaN, read as +Inf) and are never chosen.
// For the choice label 1's NaN is read as -Inf and any other NaN as +Inf, which keeps it,
// then the lowest label at the least cost is taken.
#if !defined(__clang__)
// GCC 12 warns that the cost vectors may be used before they are set, where every lane is
// set before any is read (as in the full sweeps).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <Size kLabels>
MSLABEL_ALWAYS_INLINE Size visit_in_registers(const Costs& c, const double* labels, Size i) {
    constexpr Size K = (kLabels + 3) / 4;
    const CscView& w = c.weights;
    const double labelLimit = label_limit(kLabels);
    const auto lane_of = [](const double* at, Size step, Size a, double past) {
        return a < kLabels ? at[a * step] : past;
    };
    Lanes cost[K];
    const bool potts = c.pair == nullptr;
    const double* const u = potts ? c.unary.data + i : c.unary.data + i * kLabels;
    const Size step = potts ? w.cols : 1;
    MSLABEL_UNROLL
    for (Size q = 0; q < K; ++q) {
        cost[q] = Lanes{lane_of(u, step, 4 * q, HUGE_VAL), lane_of(u, step, 4 * q + 1, HUGE_VAL),
                        lane_of(u, step, 4 * q + 2, HUGE_VAL), lane_of(u, step, 4 * q + 3, HUGE_VAL)};
    }
    for (Size p = w.colStarts[i], end = w.colStarts[i + 1]; p < end; ++p) {
        const Size k = w.rowIndices[p];
        Size b = 0;
        if (k == i || !neighbour_label_index(labels[k], labelLimit, b)) continue;
        if (potts) {
            const long long at = static_cast<long long>(b);
            const LaneMask weightBits = reinterpret_cast<LaneMask>(all_lanes(w.values[p]));
            MSLABEL_UNROLL
            for (Size q = 0; q < K; ++q) {
                const long long first = static_cast<long long>(4 * q);
                const LaneMask lanes = LaneMask{first, first + 1, first + 2, first + 3};
                cost[q] = cost[q] - reinterpret_cast<Lanes>(weightBits & (lanes == LaneMask{at, at, at, at}));
            }
        } else {
            const double* v = c.pair->data + b * kLabels;
            const Lanes weight = all_lanes(w.values[p]);
            MSLABEL_UNROLL
            for (Size q = 0; q < K; ++q) {
                const Lanes pairCost = {lane_of(v, 1, 4 * q, 0.0), lane_of(v, 1, 4 * q + 1, 0.0),
                                        lane_of(v, 1, 4 * q + 2, 0.0), lane_of(v, 1, 4 * q + 3, 0.0)};
                cost[q] = weight * pairCost + cost[q];
            }
        }
    }
    LaneMask atLeast[K];
    MSLABEL_UNROLL
    for (Size q = 0; q < K; ++q) {
        Lanes nanValue = all_lanes(HUGE_VAL);
        if (q == 0) nanValue[0] = -HUGE_VAL;
        cost[q] = without_nan(cost[q], nanValue);
    }
    const Lanes least = least_of(cost);
    MSLABEL_UNROLL
    for (Size q = 0; q < K; ++q) atLeast[q] = cost[q] == least;
    return lowest_bit(lane_bits(atLeast));
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// Node i's label index: in vector registers for a fixed count of labels, else in `cost`.
template <Size kLabels>
MSLABEL_ALWAYS_INLINE Size best_label(const Costs& c, const double* labels, Size i, double* cost) {
#if MSLABEL_VECTOR_EXTENSIONS()
    if constexpr (kLabels != 0) {
        return visit_in_registers<kLabels>(c, labels, i);
    } else {
        return visit<kLabels>(c, labels, i, cost);
    }
#else
    return visit<kLabels>(c, labels, i, cost);
#endif
}

// The sweep limit that stands for none (maxSweeps Inf): with it, sweeps that come back to a
// labelling they held stop there.
constexpr Size kNoSweepLimit = ~Size{0};

// What the sweeps did. `period` is nonzero when, with no limit, they stopped because the
// labelling after the last sweep is that after the sweep `period` sweeps before it (every
// later sweep would repeat those); `interrupted` when the caller's check stopped them, the
// labels then being those of a sweep left part-way.
struct Outcome {
    Size sweeps = 0;
    Size visits = 0;
    Size period = 0;
    bool interrupted = false;
};

// The 64-bit hash of node i holding the label whose bits are `bits`.
inline std::uint64_t node_hash(Size i, std::uint64_t bits) {
    std::uint64_t x = bits + i * 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

inline std::uint64_t label_bits(double label) {
    std::uint64_t bits;
    std::memcpy(&bits, &label, sizeof bits);
    return bits;
}

// Watches the labellings at the ends of sweeps for a return to an earlier one. The labelling
// at the end of sweep c = 2^k - 1 is the checkpoint for sweeps 2^k to 2^(k+1) - 1 (the
// starting labels are those "after sweep 0"), so a return after sweep s to that after sweep
// t is found by sweep 2 max(s - t, t) + 1 or so, and the memory is bounded. Each change
// adds its node's hash difference to a sum that is zero whenever the labelling is the
// checkpoint's, and logs the node's checkpoint label at its first change since the
// checkpoint; a zero sum is confirmed by comparing the logged nodes' labels with those,
// bit for bit. So the cost is per change, never per node, and the answer is exact.
class RepeatWatch {
public:
    explicit RepeatWatch(Size n) : logged_((n + 63) / 64) {}
    RepeatWatch(const RepeatWatch&) = delete;
    RepeatWatch& operator=(const RepeatWatch&) = delete;

    // Node i's label changes from `before` to `after`.
    MSLABEL_ALWAYS_INLINE void change(Size i, double before, double after) {
        const std::uint64_t was = label_bits(before);
        difference_ += node_hash(i, label_bits(after)) - node_hash(i, was);
        std::uint64_t& word = logged_[i / 64];
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if (!(word & bit)) {
            word |= bit;
            log(i, was);
        }
    }

    // After sweep `sweep`: the period when its labelling is the checkpoint's, else 0.
    Size end_of_sweep(Size sweep, const double* labels) {
        if (difference_ == 0 && same_as_checkpoint(labels)) return sweep - checkpoint_;
        if (sweep - checkpoint_ == span_) {
            for (Size e = 0; e < logSize_; ++e) logged_[logNodes_[e] / 64] = 0;
            logSize_ = 0;
            difference_ = 0;
            checkpoint_ = sweep;
            span_ *= 2;
        }
        return 0;
    }

private:
    bool same_as_checkpoint(const double* labels) const {
        for (Size e = 0; e < logSize_; ++e) {
            if (label_bits(labels[logNodes_[e]]) != logBits_[e]) return false;
        }
        return true;
    }

    // Logs node i's checkpoint label, the log growing by doubling (it never holds a node
    // twice, so at most N entries).
    void log(Size i, std::uint64_t bits) {
        if (logSize_ == logNodes_.size()) {
            const Size room = logSize_ == 0 ? 1024 : 2 * logSize_;
            ScratchBuffer<Index> nodes(room);
            ScratchBuffer<std::uint64_t> labelBits(room);
            if (logSize_ > 0) {
                std::memcpy(nodes.data(), logNodes_.data(), logSize_ * sizeof(Index));
                std::memcpy(labelBits.data(), logBits_.data(), logSize_ * sizeof(std::uint64_t));
            }
            logNodes_.swap(nodes);
            logBits_.swap(labelBits);
        }
        logNodes_[logSize_] = i;
        logBits_[logSize_] = bits;
        ++logSize_;
    }

    ScratchBuffer<std::uint64_t> logged_;
    ScratchBuffer<Index> logNodes_{0};
    ScratchBuffer<std::uint64_t> logBits_{0};
    Size logSize_ = 0;
    std::uint64_t difference_ = 0;
    Size checkpoint_ = 0;
    Size span_ = 1;
};

// a + b, or the largest Size when that does not fit.
inline Size saturating_add(Size a, Size b) { return b > kNoSweepLimit - a ? kNoSweepLimit : a + b; }

// a * b, or the largest Size when that does not fit.
inline Size saturating_product(Size a, Size b) {
    return a != 0 && b > kNoSweepLimit / a ? kNoSweepLimit : a * b;
}

// What the sweeps do at the end of each: watch for a return to an earlier labelling; with
// no limit stop at one, with a limit sweep one period more (so that the visits of a period
// are those of every later one, whose marks repeat too) and then count the whole periods
// left without sweeping them. And ask the caller's check whether to stop, every
// kInterruptInterval steps (a node visited, or a word of marks scanned).
class SweepEnds {
public:
    SweepEnds(Size n, Size maxSweeps, const InterruptCheck& interrupt)
        : watch_(n), maxSweeps_(maxSweeps), interrupt_(interrupt) {}

    RepeatWatch& watch() { return watch_; }
    bool watching() const { return state_ == kWatching; }

    // Counts `steps` of work; true when the caller's check asks to stop.
    MSLABEL_ALWAYS_INLINE bool interrupted(Size steps, Outcome& outcome) {
        work_ += steps;
        if (work_ < nextQuestion_) return false;
        nextQuestion_ = work_ + kInterruptInterval;
        outcome.interrupted = interrupt_.requested();
        return outcome.interrupted;
    }

    // After a sweep that changed a label: false when the sweeps stop (a repeat with no limit).
    bool go_on(const double* labels, Outcome& outcome) {
        if (state_ == kWatching) {
            const Size period = watch_.end_of_sweep(outcome.sweeps, labels);
            if (period == 0) return true;
            if (maxSweeps_ == kNoSweepLimit) {
                outcome.period = period;
                return false;
            }
            state_ = kMeasuring;
            period_ = period;
            measuredFrom_ = outcome.sweeps;
            visitsBefore_ = outcome.visits;
        } else if (state_ == kMeasuring && outcome.sweeps == measuredFrom_ + period_) {
            const Size periods = (maxSweeps_ - outcome.sweeps) / period_;
            outcome.sweeps += periods * period_;
            // The visits of the sweeps still to make are counted afresh and added at the
            // end, so that a count near 2^64 saturates instead of wrapping round.
            countedVisits_ = saturating_add(
                outcome.visits, saturating_product(periods, outcome.visits - visitsBefore_));
            outcome.visits = 0;
            state_ = kCounted;
        }
        return true;
    }

    // The visit count once the sweeps end, those counted without sweeping included.
    void end(Outcome& outcome) const {
        if (state_ == kCounted) outcome.visits = saturating_add(countedVisits_, outcome.visits);
    }

private:
    enum State { kWatching, kMeasuring, kCounted };
    RepeatWatch watch_;
    Size maxSweeps_;
    const InterruptCheck& interrupt_;
    State state_ = kWatching;
    Size period_ = 0;
    Size measuredFrom_ = 0;
    Size visitsBefore_ = 0;
    Size work_ = 0;
    Size nextQuestion_ = 0;
    Size countedVisits_ = 0;
};

// Sweeps that visit the marked nodes alone, in node order, until a sweep changes no label,
// `outcome.sweeps` reaches `maxSweeps`, or `ends` stops them. Each marked node's mark is
// cleared as it is visited; a visit that changes a label marks the node's readers.
struct MarkedSweeps {
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run(const Costs& c, const Readers& readers, const Marks& marks,
                                      double* labels, Size maxSweeps, double* cost,
                                      SweepEnds& ends, Outcome& outcome) {
    const Size words = (c.weights.cols + 63) / 64;
    RepeatWatch& watch = ends.watch();
    while (outcome.sweeps < maxSweeps) {
        ++outcome.sweeps;
        bool changed = false;
        const bool watching = ends.watching();
        for (Size word = 0; word < words; ++word) {
            // Bits below `from` are marks for the next sweep, made during this one.
            for (Size from = 0; from < 64;) {
                const std::uint64_t bits = marks.words[word] & (~std::uint64_t{0} << from);
                if (bits == 0) break;
                const Size bit = lowest_bit(bits);
                marks.words[word] &= ~(std::uint64_t{1} << bit);
                const Size i = word * 64 + bit;
                const double label = static_cast<double>(best_label<kLabels>(c, labels, i, cost) + 1);
                ++outcome.visits;
                if (label != labels[i]) {
                    if (watching) watch.change(i, labels[i], label);
                    labels[i] = label;
                    changed = true;
                    mark_readers(readers, marks, i, false);
                }
                if (ends.interrupted(1, outcome)) return;
                from = bit + 1;
            }
        }
        if (!changed || ends.interrupted(words, outcome) || !ends.go_on(labels, outcome)) return;
    }
}
};

// Runs the sweeps. `labels` starts as a copy of `startLabels`, which the first sweep reads
// again when `everyNode` is set: every node is then visited in the first sweep, by the
// tuned full sweep, and the readers before each node whose label changed are marked for
// the next (those after it were visited after the change). Otherwise `marks` holds the
// nodes the first sweep visits. On return `marks` holds those a next sweep would visit.
// `maxSweeps` kNoSweepLimit stands for no limit.
MSLABEL_WIDE_CLONES
Outcome sweeps(const Costs& c, const Readers& readers, const Marks& marks, double* labels,
               const double* startLabels, bool everyNode, Size maxSweeps,
               const InterruptCheck& interrupt) {
    Outcome outcome;
    const Size n = c.weights.cols;
    if (maxSweeps == 0) return outcome;
    if (n == 0) {  // one sweep, which changes nothing
        outcome.sweeps = 1;
        return outcome;
    }
    SweepEnds ends(n, maxSweeps, interrupt);
    if (ends.interrupted(kInterruptInterval, outcome)) return outcome;
    if (everyNode) {
        if (c.pair == nullptr) {
            uniform_label_sweep::sweep(c.unary, c.weights, labels);
        } else {
            matrix_label_sweep::sweep(c.unary, *c.pair, c.weights, labels);
        }
        outcome.sweeps = 1;
        outcome.visits = n;
        bool changed = false;
        for (Size k = 0; k < n; ++k) {
            if (labels[k] != startLabels[k]) {
                changed = true;
                ends.watch().change(k, startLabels[k], labels[k]);
                mark_readers(readers, marks, k, true);
            }
        }
        if (!changed || ends.interrupted(n, outcome) || !ends.go_on(labels, outcome)) return outcome;
    }
    const Size rounded = c.labelCount + (4 - c.labelCount % 4) % 4;
    const auto cost = scratch_buffer<double>(rounded);
    double* const costData = cost.data();
    with_fixed_label_count<MarkedSweeps>(c.labelCount, c, readers, marks, labels, maxSweeps,
                                         costData, ends, outcome);
    ends.end(outcome);
    return outcome;
}

// The whole of label_sweeps, with its own readers and marks: `labels` starts as a copy of
// `startLabels`; `start` and `moved` hold N marks, or no marks for none given (every node
// visited, no node moved); at most `maxSweeps` sweeps. `pending` receives the nodes a next
// sweep would visit when it has room for N marks, and nothing when it has none.
inline Outcome run(const Costs& c, const NumberView& startLabels, const MarkView& start,
                   const MarkView& moved, Size maxSweeps, const LabelVector& labels,
                   const MarkResult& pending, const InterruptCheck& interrupt) {
    const Size n = c.weights.cols;
    const Readers readers(c.weights);
    const auto words = scratch_buffer<std::uint64_t>((n + 63) / 64);
    const Marks marks{words.data()};
    const bool everyNode = start.marks == nullptr;
    if (!everyNode || maxSweeps == 0) mark_start(readers, marks, n, start.marks, moved.marks);
    const Outcome outcome =
        sweeps(c, readers, marks, labels.labels, startLabels.values, everyNode, maxSweeps, interrupt);
    for (Size i = 0; i < pending.count; ++i) pending.marks[i] = marks.test(i);
    return outcome;
}

}  // namespace
}  // namespace mslabel::label_sweeps

#endif
