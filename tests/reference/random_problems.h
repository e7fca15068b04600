// Random problems for comparing the routines with the reference (mslabel_reference.h), host
// free: the draws of costs, weights and labels, and random sparse matrices as plain arrays.
// Labels in and out of range, NaN and infinite costs and weights, ties, stored zeros (-0.0
// too), unsorted rows, columns shorter and longer than a count.
#ifndef MSLABEL_TESTS_RANDOM_PROBLEMS_H
#define MSLABEL_TESTS_RANDOM_PROBLEMS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mslabel_reference.h"

namespace random_problems {

using Size = std::uint64_t;
using Index = reference::Index;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Draw {
    std::mt19937_64 engine;
    // When set, value() gives only distinct-looking values uniform in [-2, 2): no NaN, and
    // ties only by chance, as in most real data.
    bool plainValues = false;
    explicit Draw(std::uint64_t seed) : engine(seed) {}
    Size below(Size n) { return n == 0 ? 0 : engine() % n; }
    double unit() { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    // Costs and weights: mostly ordinary, often tied, sometimes zero, -0.0, infinite or NaN.
    double value() {
        if (plainValues) return 4.0 * unit() - 2.0;
        switch (below(12)) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return kNaN;
            case 3: return chance(0.5) ? kInf : -kInf;
            case 4:
            case 5: return static_cast<double>(below(3));  // ties
            default: return 4.0 * unit() - 2.0;
        }
    }
    // A neighbour's label among L: mostly valid, sometimes fractional or naming no label.
    double label(Size labelCount) {
        const double L = static_cast<double>(labelCount);
        switch (below(14)) {
            case 0: return 0.0;
            case 1: return -1.0 - static_cast<double>(below(3));
            case 2: return kNaN;
            case 3: return L + 1.0;
            case 4: return L + 0.5;
            case 5: return chance(0.5) ? kInf : 1e300;
            case 6: return 1.0 + static_cast<double>(below(labelCount)) + 0.9 * unit();
            default: return 1.0 + static_cast<double>(below(labelCount));
        }
    }
};

// A sparse matrix held in plain arrays.
struct SparseArrays {
    Size rows = 0;
    Size cols = 0;
    std::vector<Index> colStarts{0};
    std::vector<Index> rowIndices;
    std::vector<double> values;
    reference::Csc csc() const {
        return {rows, cols, colStarts.data(), rowIndices.data(), values.data()};
    }
};

// A rows-by-cols sparse matrix of random columns of up to maxPerColumn entries: distinct
// rows in random order (or ascending), values from `value`.
inline SparseArrays random_sparse(Draw& d, Size rows, Size cols, Size maxPerColumn,
                                  bool sortedRows) {
    SparseArrays s;
    s.rows = rows;
    s.cols = cols;
    std::vector<Index> all(rows);
    for (Size r = 0; r < rows; ++r) all[r] = r;
    for (Size j = 0; j < cols; ++j) {
        const Size n = std::min<Size>(rows, d.below(maxPerColumn + 1));
        std::shuffle(all.begin(), all.end(), d.engine);
        std::vector<Index> column(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        if (sortedRows) std::sort(column.begin(), column.end());
        for (Index r : column) s.rowIndices.push_back(r), s.values.push_back(d.value());
        s.colStarts.push_back(s.rowIndices.size());
    }
    return s;
}

// A problem size: mostly small, one in eight medium (long enough for every look-ahead).
inline Size problem_size(Draw& d, Size small, Size medium) {
    return d.chance(0.125) ? medium / 2 + d.below(medium / 2) : d.below(small + 1);
}

constexpr int kProblems = 300;

// The maxD values the ThinColumns problems draw from.
constexpr double kMaxDs[] = {0, 0.5, 1, 2, 2.7, 3, 5, 8, 13, 40, 1e20, kInf};

// The case a failure is reported with: the routine, and the seed that rebuilds it.
inline std::string problem(const char* routine, int seed) {
    return std::string(routine) + " problem " + std::to_string(seed);
}

// The problems, each built from its seed; the comparisons of the stand-in modules and of
// the kernels draw the same ones.
struct UniformSweepProblem {
    Size n, labelCount;
    std::vector<double> u, l;
    bool labelsAsRow;
    SparseArrays w;
    explicit UniformSweepProblem(int seed) {
        Draw d(static_cast<std::uint64_t>(seed));
        n = problem_size(d, 12, 3000);
        labelCount = d.below(10);
        u.resize(n * labelCount);
        l.resize(n);
        for (double& x : u) x = d.value();
        for (double& x : l) x = d.label(labelCount);
        labelsAsRow = !d.chance(0.5);
        w = random_sparse(d, n, n, 6, d.chance(0.5));
    }
};

struct MatrixSweepProblem {
    Size n, labelCount;
    std::vector<double> u, v, l;
    SparseArrays w;
    explicit MatrixSweepProblem(int seed) {
        Draw d(1000 + static_cast<std::uint64_t>(seed));
        n = problem_size(d, 12, 3000);
        labelCount = d.below(19);
        u.resize(n * labelCount);
        v.resize(labelCount * labelCount);
        l.resize(n);
        for (double& x : u) x = d.value();
        for (double& x : v) x = d.value();
        for (double& x : l) x = d.label(labelCount);
        w = random_sparse(d, n, n, 6, d.chance(0.5));
    }
};

struct AnchorProblem {
    Size n;
    SparseArrays nC;
    std::vector<double> order;
    double beta;
    explicit AnchorProblem(int seed) {
        Draw d(2000 + static_cast<std::uint64_t>(seed));
        n = problem_size(d, 15, 3000);
        nC = random_sparse(d, n, n, 6, d.chance(0.5));
        order.resize(n);
        for (double& x : order) {
            x = 1.0 + static_cast<double>(d.below(n)) + (d.chance(0.2) ? 0.7 : 0.0);
        }
        beta = d.chance(0.05) ? kNaN : 0.01 + 0.98 * d.unit();
    }
};

struct ThinProblem {
    SparseArrays p;
    double maxD;
    explicit ThinProblem(int seed) {
        Draw d(3000 + static_cast<std::uint64_t>(seed));
        d.plainValues = d.chance(0.5);
        const Size rows = problem_size(d, 60, 400), cols = d.below(30);
        p = random_sparse(d, rows, cols, d.chance(0.5) ? 12 : 70, d.chance(0.5));
        maxD = kMaxDs[d.below(std::size(kMaxDs))];
    }
};

// --- The driver's routines ---------------------------------------------------------------

// The medium size of their problems: well beyond the look-ahead of anchors_from_couplings
// (24 visits), and small enough to draw quickly (random_sparse shuffles every column's rows).
constexpr Size kDriverMedium = 400;

// Weights for the driver's routines: often small whole numbers (ties, and sums that cancel
// to 0 with the negative ones), otherwise as value() draws them.
inline double weight(Draw& d) {
    return d.chance(0.5) ? static_cast<double>(d.below(4)) - 1.0 : d.value();
}

// A rows-by-cols sparse matrix as random_sparse makes it, with weights from weight().
inline SparseArrays random_couplings(Draw& d, Size n, Size maxPerColumn, bool sortedRows) {
    SparseArrays s = random_sparse(d, n, n, maxPerColumn, sortedRows);
    for (double& x : s.values) x = weight(d);
    return s;
}

// The same, symmetric in structure and values (rows ascending): every stored (i, j) with its
// (j, i), diagonal entries kept as drawn.
inline SparseArrays symmetric_couplings(Draw& d, Size n, Size maxPerColumn) {
    const SparseArrays upper = random_couplings(d, n, maxPerColumn, true);
    std::vector<std::vector<std::pair<Index, double>>> cols(n);
    for (Size j = 0; j < n; ++j) {
        for (Index k = upper.colStarts[j]; k < upper.colStarts[j + 1]; ++k) {
            const Index i = upper.rowIndices[k];
            if (i > j) continue;
            cols[j].push_back({i, upper.values[k]});
            if (i != j) cols[i].push_back({j, upper.values[k]});
        }
    }
    SparseArrays s;
    s.rows = n;
    s.cols = n;
    for (auto& c : cols) {
        std::sort(c.begin(), c.end());
        for (const auto& e : c) s.rowIndices.push_back(e.first), s.values.push_back(e.second);
        s.colStarts.push_back(s.rowIndices.size());
    }
    return s;
}

// Labels for the driver's routines that take them (compared as doubles): none (the [] of
// the routine), or few distinct ones with an occasional NaN or fraction.
inline std::vector<double> coupling_labels(Draw& d, Size n) {
    std::vector<double> l;
    if (d.chance(0.4)) return l;
    for (Size i = 0; i < n; ++i) {
        l.push_back(d.chance(0.05) ? kNaN : d.chance(0.05) ? 1.5 : 1.0 + static_cast<double>(d.below(3)));
    }
    return l;
}

// Couplings for coupling_fault: symmetric (rows ascending, as the kernel requires), then,
// in most problems, a few stored values changed, which may make them negative, not finite,
// or unequal to their mirrors.
struct FaultProblem {
    Size n;
    SparseArrays w;
    explicit FaultProblem(int seed) {
        Draw d(static_cast<std::uint64_t>(seed) + 9000);
        n = problem_size(d, 8, 200);
        w = symmetric_couplings(d, n, 6);
        if (w.values.empty() || d.chance(0.25)) return;
        for (Size s = 1 + d.below(3); s > 0; --s) w.values[d.below(w.values.size())] = weight(d);
    }
};

// Whole labels from 1 to L for every node, and the sizes of U and V: Potts (no V) or not.
struct EnergyProblem {
    Size n, labelCount;
    bool potts;
    std::vector<double> u, v, l;
    SparseArrays w;
    explicit EnergyProblem(int seed) {
        Draw d(4000 + static_cast<std::uint64_t>(seed));
        n = problem_size(d, 12, kDriverMedium);
        labelCount = n == 0 ? d.below(3) : 1 + d.below(8);
        potts = d.chance(0.5);
        u.resize(n * labelCount);
        for (double& x : u) x = d.value();
        if (!potts) {
            v.resize(labelCount * labelCount);
            for (double& x : v) x = d.value();
        }
        for (Size i = 0; i < n; ++i) l.push_back(1.0 + static_cast<double>(d.below(labelCount)));
        w = d.chance(0.5) ? symmetric_couplings(d, n, 6) : random_couplings(d, n, 6, d.chance(0.5));
    }
};

// anchor_couplings needs rows ascending; anchors_from_couplings takes any order.
struct CouplingProblem {
    Size n;
    SparseArrays w;
    std::vector<double> labels, order;
    double beta;
    CouplingProblem(int seed, bool anyRowOrder) {
        Draw d(5000 + static_cast<std::uint64_t>(seed));
        n = problem_size(d, 15, kDriverMedium);
        w = d.chance(0.6) ? symmetric_couplings(d, n, 6)
                          : random_couplings(d, n, 6, !anyRowOrder || d.chance(0.5));
        labels = coupling_labels(d, n);
        for (Size i = 0; i < n; ++i) {
            order.push_back(1.0 + static_cast<double>(d.below(n)) + (d.chance(0.2) ? 0.7 : 0.0));
        }
        // Often a beta that sums of whole weights over whole degrees reach exactly (a tie
        // with the sum takes the node).
        const double exact[] = {0.25, 0.5, 0.75};
        beta = d.chance(0.05)  ? kNaN
               : d.chance(0.5) ? exact[d.below(3)]
                               : 0.01 + 0.98 * d.unit();
    }
    const double* labelsOrNull() const { return labels.empty() ? nullptr : labels.data(); }
};

struct AssignProblem {
    Size n;
    SparseArrays w;
    std::vector<unsigned char> isAnchor;
    std::vector<double> labels;
    explicit AssignProblem(int seed) {
        Draw d(6000 + static_cast<std::uint64_t>(seed));
        n = problem_size(d, 15, kDriverMedium);
        w = d.chance(0.5) ? symmetric_couplings(d, n, 8) : random_couplings(d, n, 8, d.chance(0.5));
        const double share = d.unit();
        for (Size i = 0; i < n; ++i) isAnchor.push_back(d.chance(share) ? 1 : 0);
        labels = coupling_labels(d, n);
    }
    const double* labelsOrNull() const { return labels.empty() ? nullptr : labels.data(); }
};

// Nc from 1 to N (0 with no node), every aggregate a whole number from 1 to Nc, some empty.
struct AggregateProblem {
    Size n, labelCount, coarseCount;
    bool potts;
    std::vector<double> u, v, aggregate;
    SparseArrays w;
    explicit AggregateProblem(int seed) {
        Draw d(7000 + static_cast<std::uint64_t>(seed));
        n = problem_size(d, 12, kDriverMedium);
        coarseCount = n == 0 ? 0 : 1 + d.below(d.chance(0.5) ? n : 1 + n / 3);
        labelCount = d.below(6);
        potts = d.chance(0.5);
        u.resize(n * labelCount);
        for (double& x : u) x = d.value();
        if (!potts) {
            v.resize(labelCount * labelCount);
            for (double& x : v) x = d.value();
        }
        for (Size i = 0; i < n; ++i) aggregate.push_back(1.0 + static_cast<double>(d.below(coarseCount)));
        w = d.chance(0.5) ? symmetric_couplings(d, n, 6) : random_couplings(d, n, 6, d.chance(0.5));
    }
};

}  // namespace random_problems

#endif
