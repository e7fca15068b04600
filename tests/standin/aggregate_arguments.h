// The argument errors that aggregate_costs and aggregate_couplings share, as table rows for
// either routine: a valid call with its aggregate (argument AGG) or Nc (argument AGG + 1)
// replaced.
#ifndef MSLABEL_TEST_AGGREGATE_ARGUMENTS_H
#define MSLABEL_TEST_AGGREGATE_ARGUMENTS_H

#include "fixtures.h"

namespace fixtures {

// The aggregate and Nc arguments that must be refused, and the error each gets.
struct AggregateError {
    const char* name;
    Array (*aggregate)();
    Array (*count)();
    const char* mnemonic;  // aggregate, coarseCount or aggregateRange
    const char* message;
};

inline void PrintTo(const AggregateError& c, std::ostream* os) { *os << c.name; }

// For a call on 3 nodes whose valid aggregate is [1 2 1] and Nc 2.
inline const std::vector<AggregateError>& aggregate_errors() {
    static const char* const kAgg = "aggregate must be a real full double array of N elements";
    static const char* const kCount = "Nc must be a whole number from 0 to N";
    static const char* const kRange = "aggregate must hold whole numbers from 1 to Nc";
    static const std::vector<AggregateError> errors = {
        {"aggregate short", [] { return row({1, 2}); }, [] { return scalar(2); }, "aggregate", kAgg},
        {"aggregate int32", [] { return numeric(mxINT32_CLASS, 1, 3); }, [] { return scalar(2); },
         "aggregate", kAgg},
        {"aggregate a cell", [] { return cell(); }, [] { return scalar(2); }, "aggregate", kAgg},
        {"Nc negative", [] { return row({1, 2, 1}); }, [] { return scalar(-1); }, "coarseCount", kCount},
        {"Nc fractional", [] { return row({1, 2, 1}); }, [] { return scalar(2.5); }, "coarseCount", kCount},
        {"Nc above N", [] { return row({1, 2, 1}); }, [] { return scalar(4); }, "coarseCount", kCount},
        {"Nc NaN", [] { return row({1, 2, 1}); }, [] { return scalar(kNaN); }, "coarseCount", kCount},
        {"Nc Inf", [] { return row({1, 2, 1}); }, [] { return scalar(kInf); }, "coarseCount", kCount},
        {"Nc of two elements", [] { return row({1, 2, 1}); }, [] { return row({2, 2}); }, "coarseCount", kCount},
        {"Nc a cell", [] { return row({1, 2, 1}); }, [] { return cell(); }, "coarseCount", kCount},
        {"Nc complex", [] { return row({1, 2, 1}); }, [] { return complex_full(1, 1); }, "coarseCount", kCount},
        {"aggregate 0", [] { return row({1, 0, 1}); }, [] { return scalar(2); }, "aggregateRange", kRange},
        {"aggregate Nc + 1", [] { return row({1, 3, 1}); }, [] { return scalar(2); }, "aggregateRange", kRange},
        {"aggregate 1.5", [] { return row({1, 1.5, 1}); }, [] { return scalar(2); }, "aggregateRange", kRange},
        {"aggregate NaN", [] { return row({1, kNaN, 1}); }, [] { return scalar(2); }, "aggregateRange", kRange},
        {"aggregate -Inf", [] { return row({1, -kInf, 1}); }, [] { return scalar(2); }, "aggregateRange", kRange},
        {"Nc 0 leaves no aggregate", [] { return row({1, 1, 1}); }, [] { return scalar(0); }, "aggregateRange", kRange},
    };
    return errors;
}

class AggregateErrors : public ::testing::TestWithParam<AggregateError> {};

}  // namespace fixtures

#endif
