// The argument tests that aggregate_costs and aggregate_couplings share: the aggregate of
// every node and the number of aggregates.
#ifndef MSLABEL_AGGREGATE_ARGUMENTS_H
#define MSLABEL_AGGREGATE_ARGUMENTS_H

#include "mslabel_host.h"

namespace mslabel {

// A routine's identifiers for the three errors of read_aggregates.
struct AggregateErrors {
    const char* aggregate;       // NAME:aggregate
    const char* coarseCount;     // NAME:coarseCount
    const char* aggregateRange;  // NAME:aggregateRange
};

// Tests that `aggregate` is a real full double array of N elements, reads Nc, a whole
// number from 0 to N (a real scalar of any numeric, logical or char class), then tests that
// `aggregate` holds whole numbers from 1 to Nc. Returns Nc.
inline Size read_aggregates(const AggregateErrors& errors, const mxArray* aggregate,
                            const mxArray* coarseCount, Size nodeCount) {
    if (!is_real_full_double(aggregate) || mxGetNumberOfElements(aggregate) != nodeCount) {
        raise_error(errors.aggregate, "aggregate must be a real full double array of N elements");
    }
    Size count = 0;
    const bool scalar = mxGetNumberOfElements(coarseCount) == 1 && !mxIsComplex(coarseCount) &&
                        is_readable_as_double(coarseCount) && !mxIsSparse(coarseCount);
    const double x = scalar ? mxGetScalar(coarseCount) : -1.0;
    if (!(x >= 0.0 && x <= static_cast<double>(nodeCount) && x == std::floor(x)) ||
        !truncate_to_size(x, count)) {
        raise_error(errors.coarseCount, "Nc must be a whole number from 0 to N");
    }
    if (!whole_numbers_in_range(doubles(aggregate), nodeCount, count)) {
        raise_error(errors.aggregateRange, "aggregate must hold whole numbers from 1 to Nc");
    }
    return count;
}

}  // namespace mslabel

#endif
