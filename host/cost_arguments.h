// The argument tests that label_energy and aggregate_costs share: unary costs U, a pair-cost
// matrix V ([] for Potts) and couplings W, in the layout the sweeps take them (U N-by-L
// under Potts, L-by-N with V, as uniform_label_sweep and matrix_label_sweep take it).
#ifndef MSLABEL_COST_ARGUMENTS_H
#define MSLABEL_COST_ARGUMENTS_H

#include "mslabel_host.h"

namespace mslabel {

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
    if (!is_real_sparse_double(W) || mxGetNumberOfDimensions(W) != 2 || mxGetM(W) != mxGetN(W)) {
        raise_error(errors.couplings, "W must be a real sparse double square matrix");
    }
    const Size nodeCount = mxGetN(W);
    const Size labelCount = potts ? mxGetN(U) : mxGetM(U);
    if ((potts ? mxGetM(U) : mxGetN(U)) != nodeCount ||
        (!potts && (mxGetM(V) != labelCount || mxGetN(V) != labelCount))) {
        raise_error(errors.size, "U must be N-by-L when V is [], else L-by-N with V L-by-L");
    }
    return {nodeCount, labelCount, potts};
}

}  // namespace mslabel

#endif
