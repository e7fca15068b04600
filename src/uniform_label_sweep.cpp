// uniform_label_sweep(U, W, l): one in-place sweep of iterated conditional modes under a
// Potts pair cost.
//
//   U  N-by-L full real double: row i holds node i's unary costs, one column per label.
//   W  N-by-N real sparse double: entry (k, i), k != i, couples neighbour k to node i.
//   l  N real doubles (any shape): the labels before the sweep, counted from 1.
//
// Returns an N-by-1 double column: the labels after the sweep.
#include "label_sweep.h"
#include "mslabel_host.h"

namespace {

using mslabel::CscView;
using mslabel::DenseView;
using mslabel::Size;

enum Input { IN_U, IN_W, IN_L, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "uniform_label_sweep:line_74",
                                      "uniform_label_sweep:line_78"};

// Visits the nodes in index order. The local cost of label a at node i is U(i, a) less the
// weights W(k, i) of the neighbours k that hold label a at that moment; node i takes the
// lowest label of least cost, written at once into `labels`, so that later nodes see it.
// The costs start from U's row i and the weights are subtracted in W's storage order.
void sweep(const DenseView& unary, const CscView& weights, double* labels) {
    const Size nodeCount = weights.cols;
    const Size labelCount = unary.cols;
    std::vector<double> cost = mslabel::scratch_buffer<double>(labelCount);
    for (Size i = 0; i < nodeCount; ++i) {
        // Indexed from the base pointer: with no labels U holds no data (a null pointer),
        // and no offset may be applied to it.
        for (Size a = 0; a < labelCount; ++a) cost[a] = unary.data[i + a * nodeCount];
        for (Size p = weights.colStarts[i]; p < weights.colStarts[i + 1]; ++p) {
            const Size k = weights.rowIndices[p];
            Size b = 0;
            if (k == i || !mslabel::neighbour_label_index(labels[k], labelCount, b)) continue;
            cost[b] = cost[b] - weights.values[p];
        }
        labels[i] = mslabel::least_cost_label(cost.data(), labelCount);
    }
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    if (!mslabel::is_real_full_double_matrix(U)) {
        mslabel::raise_error("uniform_label_sweep:line_83", "U must be real full double matrix");
    }
    // A sparse W of another class than double is refused: its values are not doubles.
    if (!mslabel::is_real_sparse_double(W)) {
        mslabel::raise_error("uniform_label_sweep:line_86", "W must be real sparse matrix");
    }
    if (!mslabel::is_real_full_double(l)) {
        mslabel::raise_error("uniform_label_sweep:line_89", "l must be real full double vector");
    }

    const Size nodeCount = mxGetN(W);
    if (mxGetM(W) != nodeCount || mxGetNumberOfElements(l) != nodeCount ||
        mxGetM(U) != nodeCount) {
        mslabel::raise_error("uniform_label_sweep:line_99", "matrix - vector dimensions mismatch");
    }

    const mslabel::LabelVector result = mslabel::create_label_column(plhs[0], l, nodeCount);
    if (nodeCount == 0) return;
    sweep(mslabel::dense_view(U), mslabel::csc_view(W), result.labels);
}
