// The aggregates and their count for the targets of aggregate_costs and aggregate_couplings:
// mostly whole numbers from 1 to Nc with Nc from 0 to N, sometimes one out of range, and a
// Nc that is sometimes no whole number from 0 to N.
#ifndef MSLABEL_FUZZ_AGGREGATE_INPUT_H
#define MSLABEL_FUZZ_AGGREGATE_INPUT_H

#include <cmath>

#include "fuzz_outcome.h"

namespace fuzz {

struct Aggregates {
    double coarseCount;
    bool countValid = true;  // Nc a whole number from 0 to N
    bool inRange = true;     // every aggregate a whole number from 1 to Nc
};

// Adds the aggregate and Nc arguments to `call` for `n` nodes.
inline Aggregates add_aggregates(Bytes& in, Call& call, mwSize n) {
    Aggregates a;
    const mwSize nc = n == 0 ? 0 : in.below(n + 1);
    a.coarseCount = in.usually(230) ? static_cast<double>(nc) : in.hurtful();
    const double c = a.coarseCount;
    a.countValid = c >= 0 && c <= static_cast<double>(n) && c == std::floor(c);
    const mwSize count = in.near(n, call.wellFormed);
    call.args.push_back(maybe_hostile(in, call, n, any_shape(in, count, [&] {
        const double x = in.usually(230) && nc > 0 ? static_cast<double>(1 + in.below(nc))
                                                   : in.label(nc);
        a.inRange = a.inRange && x >= 1 && x <= c && x == std::floor(x);
        return x;
    })));
    call.args.push_back(maybe_hostile(in, call, 1, full_of(1, 1, [&] { return c; })));
    return a;
}

inline Expectation aggregate_expectation(const char* coarseCountId, const char* rangeId,
                                         const Aggregates& a) {
    if (!a.countValid) return expect_error(coarseCountId);
    if (!a.inRange) return expect_error(rangeId);
    return expect_success();
}

}  // namespace fuzz

#endif
