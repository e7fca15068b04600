// The steps that both label sweeps share: turning a neighbour's current label into the
// index of a cost entry, and choosing the label of least cost.
#ifndef MSLABEL_LABEL_SWEEP_H
#define MSLABEL_LABEL_SWEEP_H

#include "exact_arithmetic.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "views.h"

namespace mslabel {

// Index (label - 1) of a neighbour's current label x among L labels. A fractional label
// acts as its whole part. Labels below 1, NaN, and labels of L + 1 or more (infinity
// included) name no label: the neighbour is passed over, and the result is false.
//
// `labelLimit` is L + 1 as a double (label_limit), exact since L < 2^53: one ordered range
// test on the double refuses all of these (NaN fails it), and only a value in [1, L + 1) is
// converted.
inline bool neighbour_label_index(double x, double labelLimit, Size& index) {
    if (!(x >= 1.0 && x < labelLimit)) return false;
    index = index_from_one(x);
    return true;
}

// L + 1 as a double. Called only with L >= 1 and N >= 1: U then holds N * L doubles, so
// L is far below 2^53 and L + 1 is exact.
inline double label_limit(Size labelCount) { return static_cast<double>(labelCount) + 1.0; }

// Wider vector instructions only where the processor has them: GCC and Clang build a
// function marked so twice, for AVX2 and for the base x86-64 instruction set, and the
// module picks one when it is loaded. Both compute the same operations on the same values
// in the same order, so their results are identical bit for bit. The choice at load time
// needs the ELF loader's indirect functions, so Windows and macOS builds keep the base
// version alone, as does MSLABEL_PORTABLE (a build switch of the tests).
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__) && !defined(MSLABEL_PORTABLE) && \
    (!defined(__clang__) || __clang_major__ >= 14)
#define MSLABEL_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MSLABEL_WIDE_CLONES
#endif

// 1 where the sweeps use GCC's vector extensions (GCC and Clang), 0 where they take the
// plain code, one double at a time, that MSVC and clang-cl build. A build that defines
// MSLABEL_PLAIN_PATHS takes the plain code with GCC too, so that it is compiled and tested
// here. Function-like, so that a file that tests it without having included this header
// fails to compile instead of taking the plain code unseen.
#if defined(__GNUC__) && !defined(MSLABEL_PLAIN_PATHS)
#define MSLABEL_VECTOR_EXTENSIONS() 1
#else
#define MSLABEL_VECTOR_EXTENSIONS() 0
#endif

// Inlined into its caller whatever the compiler's estimate: the per-node code of a sweep is
// placed so into each of the sweep's clones and compiled for its instruction set.
#if defined(__GNUC__)
#define MSLABEL_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define MSLABEL_ALWAYS_INLINE inline
#endif

// Unrolls the loop that follows completely when its count is known when compiling and
// small (a loop over a fixed number of labels).
#if defined(__GNUC__)
#define MSLABEL_UNROLL _Pragma("GCC unroll 16")
#else
#define MSLABEL_UNROLL
#endif

// The index (label - 1) of the label of least cost among cost[0 .. L-1], L >= 1. A later
// cost replaces the best only when strictly smaller in an ordered comparison, so a tie goes
// to the lowest label and a NaN cost is never chosen, except that a NaN cost of label 1 keeps label 1.
//
// That choice is the lowest label whose cost equals the least cost other than NaN, unless
// cost[0] is NaN. It is found without a branch that depends on the costs, since the labels
// of random data make such branches unpredictable: four running minima, each started at
// cost[0] (a NaN never replaces a minimum, and a NaN cost[0] stays), then the lowest label
// whose cost equals their least. Labels come out whole, so the result is the same whichever
// way it is found.

MSLABEL_ALWAYS_INLINE Size least_cost_index(const double* cost, Size labelCount) {
    double m0 = cost[0], m1 = cost[0], m2 = cost[0], m3 = cost[0];
    Size a = 1;
    MSLABEL_UNROLL
    for (; labelCount - a >= 4; a += 4) {
        m0 = cost[a] < m0 ? cost[a] : m0;
        m1 = cost[a + 1] < m1 ? cost[a + 1] : m1;
        m2 = cost[a + 2] < m2 ? cost[a + 2] : m2;
        m3 = cost[a + 3] < m3 ? cost[a + 3] : m3;
    }
    MSLABEL_UNROLL
    for (; a < labelCount; ++a) m0 = cost[a] < m0 ? cost[a] : m0;
    m0 = m1 < m0 ? m1 : m0;
    m2 = m3 < m2 ? m3 : m2;
    const double least = m2 < m0 ? m2 : m0;
    // A NaN least means cost[0] is NaN (label 1); then no cost equals it and 0 stays.
    Size best = 0;
    for (Size b = labelCount; b-- > 0;) best = cost[b] == least ? b : best;
    return best;
}

#if MSLABEL_VECTOR_EXTENSIONS()
// The helpers below take and return vectors, which without AVX are passed otherwise than
// with it (GCC's -Wpsabi note, given where they are called). They are always inlined and the
// sweeps' entry points pass no vector, so the note is turned off for the files that include
// this header.
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#endif
#pragma GCC diagnostic ignored "-Wpsabi"

// Four doubles in one vector register (one AVX2 register, or two SSE2 halves), and the
// all-ones or all-zeros lanes that comparing two of them gives.
typedef double Lanes __attribute__((vector_size(32)));
typedef long long LaneMask __attribute__((vector_size(32)));

MSLABEL_ALWAYS_INLINE Lanes all_lanes(double x) { return Lanes{x, x, x, x}; }

// a in the lanes where `mask` is set, b in the others.
MSLABEL_ALWAYS_INLINE Lanes select(const LaneMask& mask, const Lanes& a, const Lanes& b) {
    return reinterpret_cast<Lanes>((reinterpret_cast<LaneMask>(a) & mask) |
                                   (reinterpret_cast<LaneMask>(b) & ~mask));
}

// x with every NaN lane replaced by that lane of `nanValue`.
MSLABEL_ALWAYS_INLINE Lanes without_nan(const Lanes& x, const Lanes& nanValue) { return select(x == x, x, nanValue); }

// The lesser of a and b in each lane, for values without NaN: b where b < a, else a, which
// is the x86 minimum instruction's rule, so the compiler makes it one instruction.
MSLABEL_ALWAYS_INLINE Lanes lesser(const Lanes& a, const Lanes& b) { return b < a ? b : a; }

// The least value of K vectors without NaN, in every lane: a tree of lane-wise minima, then
// two exchanges of lanes.
template <Size K>
MSLABEL_ALWAYS_INLINE Lanes least_of(const Lanes (&x)[K]) {
    Lanes m[K];
    MSLABEL_UNROLL
    for (Size q = 0; q < K; ++q) m[q] = x[q];
    MSLABEL_UNROLL
    for (Size width = 1; width < K; width *= 2) {
        MSLABEL_UNROLL
        for (Size q = 0; q + width < K; q += 2 * width) m[q] = lesser(m[q], m[q + width]);
    }
#if defined(__clang__)
    m[0] = lesser(m[0], __builtin_shufflevector(m[0], m[0], 2, 3, 0, 1));
    return lesser(m[0], __builtin_shufflevector(m[0], m[0], 1, 0, 3, 2));
#else
    m[0] = lesser(m[0], __builtin_shuffle(m[0], LaneMask{2, 3, 0, 1}));
    return lesser(m[0], __builtin_shuffle(m[0], LaneMask{1, 0, 3, 2}));
#endif
}

// One bit per lane of K masks, lane j of mask q in bit 4q + j: on x86, the sign bits of
// each half, taken by one instruction.
template <Size K>
MSLABEL_ALWAYS_INLINE std::uint64_t lane_bits(const LaneMask (&mask)[K]) {
    std::uint64_t bits = 0;
    MSLABEL_UNROLL
    for (Size q = 0; q < K; ++q) {
#if defined(__SSE2__)
        typedef double Half __attribute__((vector_size(16)));
        Half low, high;
        std::memcpy(&low, &mask[q], sizeof low);
        std::memcpy(&high, reinterpret_cast<const char*>(&mask[q]) + sizeof low, sizeof high);
        const auto signs = static_cast<std::uint64_t>(__builtin_ia32_movmskpd(low)) |
                           static_cast<std::uint64_t>(__builtin_ia32_movmskpd(high)) << 2;
        bits |= signs << (4 * q);
#else
        for (int lane = 0; lane < 4; ++lane) {
            bits |= static_cast<std::uint64_t>(mask[q][lane] & 1) << (4 * q + static_cast<Size>(lane));
        }
#endif
    }
    return bits;
}

// The least of `vectors` whole vectors of costs, read for the choice (NaN lanes as
// `nanValue` gives for the first vector, +Inf for the others), and the lowest label at it.
// Each lane keeps its best (cost, label); its labels come in ascending order, so a later
// one enters only when strictly cheaper. Then the lanes are merged two by two.
MSLABEL_ALWAYS_INLINE void best_of_vectors(const double* cost, Size vectors, const Lanes& nanValue,
                                           double& least, Size& label) {
    const Lanes infinite = all_lanes(HUGE_VAL);
    const LaneMask four = LaneMask{4, 4, 4, 4};
    Lanes best;
    std::memcpy(&best, cost, sizeof best);
    best = without_nan(best, nanValue);
    LaneMask bestAt = LaneMask{0, 1, 2, 3}, at = bestAt;
    for (Size q = 1; q < vectors; ++q) {
        at = at + four;
        Lanes x;
        std::memcpy(&x, cost + 4 * q, sizeof x);
        x = without_nan(x, infinite);
        const LaneMask first = x < best;
        best = select(first, x, best);
        bestAt = (at & first) | (bestAt & ~first);
    }
    // Each lane against the lane `shuffle` pairs it with: the other's if it comes first.
    const auto merge = [&](const auto& shuffle) {
        const Lanes otherBest = shuffle(best);
        const LaneMask otherAt = shuffle(bestAt);
        const LaneMask other = (otherBest < best) | ((otherBest == best) & (otherAt < bestAt));
        best = select(other, otherBest, best);
        bestAt = (otherAt & other) | (bestAt & ~other);
    };
#if defined(__clang__)
    merge([](const auto& v) { return __builtin_shufflevector(v, v, 2, 3, 0, 1); });
    merge([](const auto& v) { return __builtin_shufflevector(v, v, 1, 0, 3, 2); });
#else
    merge([](const auto& v) { return __builtin_shuffle(v, LaneMask{2, 3, 0, 1}); });
    merge([](const auto& v) { return __builtin_shuffle(v, LaneMask{1, 0, 3, 2}); });
#endif
    least = best[0];
    label = static_cast<Size>(bestAt[0]);
}
#endif

// Label counts up to this one get a sweep compiled for that count.
constexpr Size kFixedLabelCounts = 16;

// Runs Visit::run<L>(args...) with L = labelCount when labelCount is from 1 to
// kFixedLabelCounts, and Visit::run<0>(args...) (the count known only at run time)
// otherwise. With the count known when compiling, the short loops over the labels unroll
// into straight code and their loop control disappears: for the usual few labels that
// control is a large share of a node's instructions. Everything is inlined into the
// caller, so that it is compiled for each of the caller's clones.
template <typename Visit, Size L = 1, typename... Args>
MSLABEL_ALWAYS_INLINE void with_fixed_label_count(Size labelCount, Args&... args) {
    if constexpr (L > kFixedLabelCounts) {
        Visit::template run<0>(args...);
    } else {
        if (labelCount == L) {
            Visit::template run<L>(args...);
        } else {
            with_fixed_label_count<Visit, L + 1>(labelCount, args...);
        }
    }
}

}  // namespace mslabel

#endif
