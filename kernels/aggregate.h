// The coarse problem of hard aggregation, over the views of kernels/views.h (no host
// types). Every one of N fine nodes belongs to one of Nc aggregates (the coarse nodes):
// aggregate[i] is a whole number from 1 to Nc, as a double. Each labelling of the coarse
// nodes stands for the fine labelling that gives every node its aggregate's label, and the
// coarse problem is built so that both have the same energy:
//   coarse costs       Uc(c, a) = sum over the members i of c of U(i, a)
//                      (+ inside(c) * V(a, a) under a matrix pair cost)
//   inside couplings   inside(c) = sum of W(i, j), i < j, both in c: the pairs that c's
//                      label pays for at once
//   coarse couplings   Wc(r, c) = Wc(c, r) = sum of W(i, j) over i in r, j in c, r < c
#ifndef MSLABEL_KERNELS_AGGREGATE_H
#define MSLABEL_KERNELS_AGGREGATE_H

#include "exact_arithmetic.h"

#include <algorithm>
#include <cstdint>

#include "views.h"

namespace mslabel {
namespace kernels {

// Coarse costs. `costs` is N-by-L (one row per node) when `pairCosts` is null, L-by-N (one
// column per node) otherwise, and the result takes the same layout: make_result() creates it
// (Nc-by-L, or L-by-Nc, all zero) once the scratch memory is had, since the memory is
// then cheaper to take in that order. Each sum adds the members in node order, starting
// from 0. Under a matrix pair cost, inside(c) * V(a, a) is added to each sum last;
// inside(c) adds the pairs in column order, each column's entries in stored order.
template <typename MakeResult>
void aggregate_costs(const DenseView& costs, const DenseView* pairCosts, const CscView& w,
                     const NumberView& aggregates, std::uint64_t coarseCount,
                     MakeResult make_result) {
    const ScratchBuffer<double> insideSums(pairCosts ? coarseCount : 0);
    const DenseResult coarseCosts = make_result();
    const std::uint64_t nodeCount = aggregates.count;
    const double* const aggregate = aggregates.values;
    if (!pairCosts) {
        const std::uint64_t L = costs.cols;
        for (std::uint64_t a = 0; a < L; ++a) {
            const double* u = costs.data + a * nodeCount;
            double* uc = coarseCosts.data + a * coarseCount;
            for (std::uint64_t i = 0; i < nodeCount; ++i) {
                const std::uint64_t c = index_from_one(aggregate[i]);
                uc[c] = uc[c] + u[i];
            }
        }
        return;
    }
    const std::uint64_t L = costs.rows;
    const Index* const colStarts = w.colStarts;
    const Index* const rowIndices = w.rowIndices;
    const double* const weights = w.values;
    double* const inside = insideSums.data();
    for (std::uint64_t i = 0; i < nodeCount; ++i) {
        const double* u = costs.data + i * L;
        double* uc = coarseCosts.data + index_from_one(aggregate[i]) * L;
        for (std::uint64_t a = 0; a < L; ++a) uc[a] = uc[a] + u[a];
    }
    for (std::uint64_t j = 0; j < nodeCount; ++j) {
        const std::uint64_t c = index_from_one(aggregate[j]);
        for (Index k = colStarts[j]; k < colStarts[j + 1]; ++k) {
            const std::uint64_t i = rowIndices[k];
            if (i < j && index_from_one(aggregate[i]) == c) inside[c] = inside[c] + weights[k];
        }
    }
    for (std::uint64_t c = 0; c < coarseCount; ++c) {
        double* uc = coarseCosts.data + c * L;
        for (std::uint64_t a = 0; a < L; ++a) {
            const double product = inside[c] * pairCosts->data[a + a * L];
            uc[a] = uc[a] + product;
        }
    }
}

// The coarse couplings, written straight into the result in two passes over the members
// of each aggregate and their columns, so that no intermediate matrix is made.
//
// The first pass counts, for every aggregate c, the aggregates r < c that its members'
// columns touch (the upper entries of column c, and one lower entry of column r each). The
// second sums, for each such r, W(i, j) over the members j of c in node order and the
// entries (i, j) of their columns in stored order with aggregate(i) = r; it writes the
// sum, rows ascending, into column c above the diagonal and into column r below it (the
// columns c come in order, so the rows below the diagonal ascend too). A sum of 0 is not
// stored: the columns are then closed up, and the result keeps some unused room.
//
// In two steps, since the result's room is known only after the first pass: the
// constructor makes it (and keeps the views, which must outlive the object), room() tells
// the room, and write(out) makes the second pass into a result with that room.
class CoarseCouplings {
public:
    CoarseCouplings(const CscView& w, const NumberView& aggregates, std::uint64_t coarseCount)
        : w_(w), aggregate_(aggregates.values), coarseCount_(coarseCount),
          firstMember_(coarseCount + 1), members_(aggregates.count), upper_(coarseCount),
          lower_(coarseCount), touchedBy_(coarseCount) {
        const std::uint64_t nodeCount = aggregates.count;
        const double* const aggregate = aggregate_;
        std::fill(touchedBy_.begin(), touchedBy_.end(), kUntouched);
        for (std::uint64_t i = 0; i < nodeCount; ++i) ++firstMember_[index_from_one(aggregate[i]) + 1];
        for (std::uint64_t c = 0; c < coarseCount; ++c) firstMember_[c + 1] += firstMember_[c];
        ScratchBuffer<std::uint64_t> fill(coarseCount);
        std::copy(firstMember_.begin(), firstMember_.end() - 1, fill.begin());
        for (std::uint64_t i = 0; i < nodeCount; ++i) members_[fill[index_from_one(aggregate[i])]++] = i;
        for (std::uint64_t c = 0; c < coarseCount; ++c) {
            for_each_entry(c, [&](std::uint64_t r, std::uint64_t) {
                if (touchedBy_[r] == c) return;
                touchedBy_[r] = c;
                ++upper_[c];
                ++lower_[r];
            });
        }
    }

    // The room the result needs when no sum is 0: twice the upper entries.
    std::uint64_t room() const {
        std::uint64_t total = 0;
        for (const std::uint64_t n : upper_) total += n;
        return 2 * total;
    }

    // Writes the coarse couplings into `out` (Nc-by-Nc, room for room() entries).
    void write(const CscResult& out) {
        const std::uint64_t n = coarseCount_;
        const double* const weights = w_.values;
        Index* const outColStarts = out.colStarts;
        Index* const outRowIndices = out.rowIndices;
        double* const outValues = out.values;
        ScratchBuffer<std::uint64_t> nextLower(n);
        std::uint64_t start = 0;
        for (std::uint64_t c = 0; c < n; ++c) {
            outColStarts[c] = start;
            nextLower[c] = start + upper_[c];
            start += upper_[c] + lower_[c];
        }
        outColStarts[n] = start;
        ScratchBuffer<std::uint64_t> upperEnd(n);
        ScratchBuffer<double> sum(n);
        // The aggregates r < c that column c touches, at most n of them.
        ScratchBuffer<std::uint64_t> touched(n);
        std::fill(touchedBy_.begin(), touchedBy_.end(), kUntouched);
        bool gaps = false;
        for (std::uint64_t c = 0; c < n; ++c) {
            std::uint64_t touchedCount = 0;
            for_each_entry(c, [&](std::uint64_t r, std::uint64_t k) {
                if (touchedBy_[r] != c) {
                    touchedBy_[r] = c;
                    sum[r] = 0.0;
                    touched[touchedCount++] = r;
                }
                sum[r] = sum[r] + weights[k];
            });
            std::sort(touched.begin(), touched.begin() + touchedCount);
            std::uint64_t s = outColStarts[c];
            for (std::uint64_t t = 0; t < touchedCount; ++t) {
                const std::uint64_t r = touched[t];
                if (sum[r] == 0.0) {
                    gaps = true;
                    continue;
                }
                outRowIndices[s] = r;
                outValues[s] = sum[r];
                ++s;
                outRowIndices[nextLower[r]] = c;
                outValues[nextLower[r]] = sum[r];
                ++nextLower[r];
            }
            upperEnd[c] = s;
        }
        if (!gaps) return;
        // Close up the columns: each column's kept entries are its upper ones, then its
        // lower ones, moved left (never onto entries not yet moved).
        std::uint64_t to = 0;
        for (std::uint64_t c = 0; c < n; ++c) {
            const std::uint64_t from = outColStarts[c];
            const std::uint64_t lowerStart = from + upper_[c];
            outColStarts[c] = to;
            for (std::uint64_t k = from; k < upperEnd[c]; ++k, ++to) {
                outRowIndices[to] = outRowIndices[k];
                outValues[to] = outValues[k];
            }
            for (std::uint64_t k = lowerStart; k < nextLower[c]; ++k, ++to) {
                outRowIndices[to] = outRowIndices[k];
                outValues[to] = outValues[k];
            }
        }
        outColStarts[n] = to;
    }

private:
    static constexpr std::uint64_t kUntouched = ~std::uint64_t{0};

    // Calls visit(r, k) for every entry k of the columns of c's members, in member order and
    // stored order, whose row lies in an aggregate r < c.
    template <typename Visit>
    void for_each_entry(std::uint64_t c, Visit visit) const {
        const Index* const colStarts = w_.colStarts;
        const Index* const rowIndices = w_.rowIndices;
        const double* const aggregate = aggregate_;
        for (std::uint64_t m = firstMember_[c]; m < firstMember_[c + 1]; ++m) {
            const std::uint64_t j = members_[m];
            for (Index k = colStarts[j]; k < colStarts[j + 1]; ++k) {
                const std::uint64_t r = index_from_one(aggregate[rowIndices[k]]);
                if (r < c) visit(r, static_cast<std::uint64_t>(k));
            }
        }
    }

    CscView w_;
    const double* aggregate_;
    std::uint64_t coarseCount_;
    ScratchBuffer<std::uint64_t> firstMember_;
    ScratchBuffer<std::uint64_t> members_;
    ScratchBuffer<std::uint64_t> upper_;      // entries above the diagonal of each column
    ScratchBuffer<std::uint64_t> lower_;      // entries below the diagonal of each column
    ScratchBuffer<std::uint64_t> touchedBy_;  // the last column that touched each row
};

}  // namespace kernels
}  // namespace mslabel

#endif
