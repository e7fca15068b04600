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
#include "kernels/label_energy.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_U, IN_V, IN_W, IN_L, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "label_energy:nargin", "label_energy:nargout"};

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* V = prhs[IN_V];
    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    if (!mslabel::is_real_full_double_matrix(U)) {
        mslabel::raise_error("label_energy:U", "U must be a real full double matrix");
    }
    if (!mslabel::is_real_full_double_matrix(V)) {
        mslabel::raise_error("label_energy:V", "V must be [] or a real full double matrix");
    }
    if (!mslabel::is_real_sparse_double(W) || mxGetNumberOfDimensions(W) != 2 ||
        mxGetM(W) != mxGetN(W)) {
        mslabel::raise_error("label_energy:W", "W must be a real sparse double square matrix");
    }
    const Size nodeCount = mxGetN(W);
    const bool potts = mxGetNumberOfElements(V) == 0;
    const Size labelCount = potts ? mxGetN(U) : mxGetM(U);
    const Size uNodes = potts ? mxGetM(U) : mxGetN(U);
    if (uNodes != nodeCount ||
        (!potts && (mxGetM(V) != labelCount || mxGetN(V) != labelCount))) {
        mslabel::raise_error("label_energy:size",
                             "U must be N-by-L when V is [], else L-by-N with V L-by-L");
    }
    if (!mslabel::is_real_full_double(l) || mxGetNumberOfElements(l) != nodeCount) {
        mslabel::raise_error("label_energy:l", "l must be a real full double array of N labels");
    }
    const double* labels = mslabel::doubles(l);
    if (!mslabel::whole_numbers_in_range(labels, nodeCount, labelCount)) {
        mslabel::raise_error("label_energy:labelRange", "l must hold whole labels from 1 to L");
    }

    const mslabel::CscView w = mslabel::csc_view(W);
    double* const energy = mslabel::create_double_matrix(plhs[0], 1, 1);
    *energy = mslabel::kernels::label_energy(nodeCount, labelCount, mslabel::doubles(U),
                                             potts ? nullptr : mslabel::doubles(V), w.colStarts,
                                             w.rowIndices, w.values, labels);
}
