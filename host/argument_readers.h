// The argument readers that several routines share: the couplings W, labels that may be
// [], beta, the problem U, V, W of the energy and the aggregation routines, and the
// aggregates. Each takes the identifiers of the routine that calls it, so that every
// routine keeps its own; each makes its host queries in the order written and raises the
// first failure.
#ifndef MSLABEL_ARGUMENT_READERS_H
#define MSLABEL_ARGUMENT_READERS_H

#include "mslabel_host.h"

namespace mslabel {

// --- W, l and beta -------------------------------------------------------------------------

// Tests that W is a real sparse double square matrix, raising `identifier` otherwise.
// Returns N, its order.
inline Size read_square_couplings(const char* identifier, const mxArray* W) {
    if (!is_real_sparse_double(W) || mxGetNumberOfDimensions(W) != 2 || mxGetM(W) != mxGetN(W)) {
        raise_error(identifier, "W must be a real sparse double square matrix");
    }
    return mxGetN(W);
}

// Tests that l is [] or a real full double array of N labels, raising `identifier`
// otherwise. Returns its view, with no values for [].
inline NumberView read_optional_labels(const char* identifier, const mxArray* l, Size nodeCount) {
    if (is_empty_double(l)) return {0, nullptr};
    if (!is_real_full_double(l) || mxGetNumberOfElements(l) != nodeCount) {
        raise_error(identifier, "l must be [] or a real full double array of N labels");
    }
    return number_view(l);
}

// A routine's identifiers for the two errors of read_beta.
struct BetaErrors {
    const char* scalar;  // not one value the host reads as a double
    const char* range;   // not above 0 and below 1
};

// Which values read_beta takes as one value: any (SelectAnchors: the host reads the real
// part of a complex one, and a sparse one), or only a real full one.
enum class BetaForm { AnyScalar, RealScalar };

// Tests that beta is one value the host can read as a double (any numeric, logical or char
// class; a cell, struct or function handle is refused before the host is asked to read
// it, since the host's own reading of one fails without an identifier), then that it lies
// above 0 and below 1: 0, -0, 1 and the infinities are refused; NaN passes, and then no
// node is taken. Returns it.
inline double read_beta(const BetaErrors& errors, BetaForm form, const mxArray* beta) {
    if (mxGetNumberOfElements(beta) != 1 || !is_readable_as_double(beta) ||
        (form == BetaForm::RealScalar && (mxIsComplex(beta) || mxIsSparse(beta)))) {
        raise_error(errors.scalar, form == BetaForm::RealScalar ? "beta must be a real scalar"
                                                                : "beta must be a scalar");
    }
    const double value = mxGetScalar(beta);
    if (value <= 0.0 || value >= 1.0) raise_error(errors.range, "beta must be in the range (0,1)");
    return value;
}

// --- The problem U, V, W -------------------------------------------------------------------
// In the layout the sweeps take it: U N-by-L under Potts, L-by-N with V, as
// uniform_label_sweep and matrix_label_sweep take it.

// A routine's identifiers for the four errors of read_cost_problem.
struct CostErrors {
    const char* unary;      // NAME:U
    const char* pairCosts;  // NAME:V
    const char* couplings;  // NAME:W
    const char* size;       // NAME:size
};

// The sizes of a problem that passed read_cost_problem.
struct CostProblem {
    Size nodeCount;   // N, W's order
    Size labelCount;  // L
    bool potts;       // V is []
};

// Tests U, V and W in this order and then their sizes, raising the first failure.
inline CostProblem read_cost_problem(const CostErrors& errors, const mxArray* U,
                                     const mxArray* V, const mxArray* W) {
    if (!is_real_full_double_matrix(U)) {
        raise_error(errors.unary, "U must be a real full double matrix");
    }
    // A real double V with no element, of any shape or storage (zeros(0, 0, 3), sparse(0, 0)),
    // is Potts; a V with elements must be a full matrix.
    const bool potts = mxGetNumberOfElements(V) == 0;
    if (potts ? mxIsComplex(V) || !is_double_class(V) : !is_real_full_double_matrix(V)) {
        raise_error(errors.pairCosts, "V must be [] or a real full double matrix");
    }
    const Size nodeCount = read_square_couplings(errors.couplings, W);
    const Size labelCount = potts ? mxGetN(U) : mxGetM(U);
    if ((potts ? mxGetM(U) : mxGetN(U)) != nodeCount ||
        (!potts && (mxGetM(V) != labelCount || mxGetN(V) != labelCount))) {
        raise_error(errors.size, "U must be N-by-L when V is [], else L-by-N with V L-by-L");
    }
    return {nodeCount, labelCount, potts};
}

// --- The aggregates ------------------------------------------------------------------------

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
