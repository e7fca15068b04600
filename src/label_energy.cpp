// label_energy(U, V, W, l): the energy of a labelling under a Potts or a matrix pair cost.
//
//   U  real full double unary costs in the layout of the sweep for the pair cost: N-by-L
//      (one row per node, as uniform_label_sweep) when V is [], L-by-N (one column per
//      node, as matrix_label_sweep) otherwise.
//   V  [] for the Potts pair cost, or L-by-L real full double pair costs.
//   W  N-by-N real sparse double couplings; each pair i < j is read from the entry above
//      the diagonal, so the diagonal and the lower triangle are not read.
//   l  N labels, whole numbers from 1 to L, a real full double array of any shape.
//
// Returns the energy as a 1-by-1 double.
#include "argument_readers.h"
#include "kernels/label_energy.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_U, IN_V, IN_W, IN_L, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "label_energy:nargin", "label_energy:nargout"};

constexpr mslabel::CostErrors kCostErrors{"label_energy:U", "label_energy:V", "label_energy:W",
                                        "label_energy:size"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* V = prhs[IN_V];
    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    const mslabel::CostProblem problem = mslabel::read_cost_problem(kCostErrors, U, V, W);
    const Size nodeCount = problem.nodeCount;
    const Size labelCount = problem.labelCount;
    const bool potts = problem.potts;
    if (!mslabel::is_real_full_double(l) || mxGetNumberOfElements(l) != nodeCount) {
        mslabel::raise_error("label_energy:l", "l must be a real full double array of N labels");
    }
    const double* labels = mslabel::doubles(l);
    if (!mslabel::whole_numbers_in_range(labels, nodeCount, labelCount)) {
        mslabel::raise_error("label_energy:labelRange", "l must hold whole labels from 1 to L");
    }

    const mslabel::DenseView pair = mslabel::dense_view(V);
    double* const energy = mslabel::create_double_matrix(plhs[0], 1, 1);
    *energy = mslabel::kernels::label_energy(mslabel::dense_view(U), potts ? nullptr : &pair,
                                             mslabel::csc_view(W), mslabel::number_view(l));
}
