// The coarse problem of hard aggregation, as plain functions over flat arrays (no host
// types). Every one of N fine nodes belongs to one of Nc aggregates (the coarse nodes):
// aggregate[i] is a whole number from 1 to Nc, as a double. Each labelling of the coarse
// nodes stands for the fine labelling that gives every node its aggregate's label, and the
// coarse problem is built so that both have the same energy:
//   coarse costs       Uc(c, a) = sum over the members i of c of U(i, a)
//                      (+ inside(c) * V(a, a) under a matrix pair cost)
//   inside couplings   inside(c) = sum of W(i, j), i < j, both in c: the pairs that c's
//                      label pays for at once
//   coarse couplings   Wc(r, c) = Wc(c, r) = sum of W(i, j) over i in r, j in c, r < c
#ifndef MSLABEL_AGGREGATE_KERNELS_H
#define MSLABEL_AGGREGATE_KERNELS_H

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mslabel {
namespace kernels {

inline std::uint64_t aggregate_slot(double aggregate) {
    return static_cast<std::uint64_t>(aggregate) - 1;
}

// Coarse costs. `costs` is N-by-L (one row per node) when `pairCosts` is null, L-by-N (one
// column per node) otherwise, and `coarseCosts` (Nc-by-L, or L-by-Nc; all zero on entry)
// takes the same layout. Each sum adds the members in node order, starting from 0. Under a
// matrix pair cost, inside(c) * V(a, a) is added to each sum last; inside(c) adds the
// pairs in column order, each column's entries in stored order, into `inside` (scratch of
// Nc zeros).
template <typename Index>
void aggregate_costs(std::uint64_t nodeCount, std::uint64_t labelCount,
                     std::uint64_t coarseCount, const double* costs, const double* pairCosts,
                     const Index* colStarts, const Index* rowIndices, const double* weights,
                     const double* aggregate, double* inside, double* coarseCosts) {
    const std::uint64_t L = labelCount;
    if (!pairCosts) {
        for (std::uint64_t a = 0; a < L; ++a) {
            const double* u = costs + a * nodeCount;
            double* uc = coarseCosts + a * coarseCount;
            for (std::uint64_t i = 0; i < nodeCount; ++i) {
                const std::uint64_t c = aggregate_slot(aggregate[i]);
                uc[c] = uc[c] + u[i];
            }
        }
        return;
    }
    for (std::uint64_t i = 0; i < nodeCount; ++i) {
        const double* u = costs + i * L;
        double* uc = coarseCosts + aggregate_slot(aggregate[i]) * L;
        for (std::uint64_t a = 0; a < L; ++a) uc[a] = uc[a] + u[a];
    }
    for (std::uint64_t j = 0; j < nodeCount; ++j) {
        const std::uint64_t c = aggregate_slot(aggregate[j]);
        for (Index k = colStarts[j]; k < colStarts[j + 1]; ++k) {
            const std::uint64_t i = rowIndices[k];
            if (i < j && aggregate_slot(aggregate[i]) == c) inside[c] = inside[c] + weights[k];
        }
    }
    for (std::uint64_t c = 0; c < coarseCount; ++c) {
        double* uc = coarseCosts + c * L;
        for (std::uint64_t a = 0; a < L; ++a) {
            const double product = inside[c] * pairCosts[a + a * L];
            uc[a] = uc[a] + product;
        }
    }
}

// The strict upper triangle of the coarse couplings, column by column, rows ascending, sums
// of 0 left out: column c's entries, sum(W(i, j)) over the members j of c in node order and
// the entries (i, j) of their columns in stored order with aggregate(i) < c.
struct UpperTriangle {
    std::vector<std::uint64_t> colStarts;
    std::vector<std::uint64_t> rowIndices;
    std::vector<double> values;
};

template <typename Index>
UpperTriangle aggregate_upper_couplings(std::uint64_t nodeCount, std::uint64_t coarseCount,
                                        const Index* colStarts, const Index* rowIndices,
                                        const double* weights, const double* aggregate) {
    // The members of each aggregate in node order: a counting sort of the nodes.
    std::vector<std::uint64_t> firstMember(coarseCount + 1, 0), members(nodeCount);
    for (std::uint64_t i = 0; i < nodeCount; ++i) ++firstMember[aggregate_slot(aggregate[i]) + 1];
    for (std::uint64_t c = 0; c < coarseCount; ++c) firstMember[c + 1] += firstMember[c];
    {
        std::vector<std::uint64_t> fill(firstMember.begin(), firstMember.end() - 1);
        for (std::uint64_t i = 0; i < nodeCount; ++i) members[fill[aggregate_slot(aggregate[i])]++] = i;
    }
    // One column at a time: the sums in a dense accumulator, the rows touched in a list.
    constexpr std::uint64_t kUntouched = ~std::uint64_t{0};
    std::vector<double> sum(coarseCount, 0.0);
    std::vector<std::uint64_t> touchedBy(coarseCount, kUntouched), touched;
    UpperTriangle s;
    s.colStarts.assign(coarseCount + 1, 0);
    for (std::uint64_t c = 0; c < coarseCount; ++c) {
        touched.clear();
        for (std::uint64_t m = firstMember[c]; m < firstMember[c + 1]; ++m) {
            const std::uint64_t j = members[m];
            for (Index k = colStarts[j]; k < colStarts[j + 1]; ++k) {
                const std::uint64_t r = aggregate_slot(aggregate[rowIndices[k]]);
                if (r >= c) continue;
                if (touchedBy[r] != c) {
                    touchedBy[r] = c;
                    sum[r] = 0.0;
                    touched.push_back(r);
                }
                sum[r] = sum[r] + weights[k];
            }
        }
        std::sort(touched.begin(), touched.end());
        for (const std::uint64_t r : touched) {
            if (sum[r] == 0.0) continue;
            s.rowIndices.push_back(r);
            s.values.push_back(sum[r]);
        }
        s.colStarts[c + 1] = s.rowIndices.size();
    }
    return s;
}

// The whole coarse couplings from their upper triangle: column c holds the upper entries of
// column c, then those of row c (from the columns after c, so rows ascend), into arrays with
// room for twice the upper entries.
template <typename Index>
void mirror_upper_triangle(std::uint64_t coarseCount, const UpperTriangle& s,
                           Index* outColStarts, Index* outRowIndices, double* outValues) {
    std::vector<std::uint64_t> lowerCount(coarseCount, 0);
    for (const std::uint64_t r : s.rowIndices) ++lowerCount[r];
    std::vector<std::uint64_t> nextLower(coarseCount);
    std::uint64_t start = 0;
    for (std::uint64_t c = 0; c < coarseCount; ++c) {
        outColStarts[c] = start;
        const std::uint64_t upper = s.colStarts[c + 1] - s.colStarts[c];
        for (std::uint64_t k = 0; k < upper; ++k) {
            outRowIndices[start + k] = s.rowIndices[s.colStarts[c] + k];
            outValues[start + k] = s.values[s.colStarts[c] + k];
        }
        nextLower[c] = start + upper;
        start += upper + lowerCount[c];
    }
    outColStarts[coarseCount] = start;
    for (std::uint64_t c = 0; c < coarseCount; ++c) {
        for (std::uint64_t k = s.colStarts[c]; k < s.colStarts[c + 1]; ++k) {
            const std::uint64_t r = s.rowIndices[k];
            outRowIndices[nextLower[r]] = c;
            outValues[nextLower[r]] = s.values[k];
            ++nextLower[r];
        }
    }
}

}  // namespace kernels
}  // namespace mslabel

#endif
