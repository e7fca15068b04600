// matrix_label_sweep(U, V, W, l): one in-place sweep of iterated conditional modes under a
// general label-by-label pair cost.
//
//   U  L-by-N full real double: column i holds node i's unary costs, one row per label.
//   V  L-by-L full real double: V(a, b) is the pair cost of label a at the node being
//      updated when a neighbour holds label b.
//   W  N-by-N real sparse double: entry (j, i), j != i, couples neighbour j to node i.
//   l  N real doubles (any shape): the labels before the sweep, counted from 1.
//
// Returns an N-by-1 double column: the labels after the sweep.
#include <cstring>

#include "label_sweep.h"
#include "mslabel_host.h"

namespace {

using mslabel::CscView;
using mslabel::DenseView;
using mslabel::Size;

enum Input { IN_U, IN_V, IN_W, IN_L, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "matrix_label_sweep:line_79",
                                      "matrix_label_sweep:line_83"};

// cost[k] = w * column[k] + cost[k] for k from 0 to L-1, each product rounded to a double
// before it is added. Four labels at a time in vector registers (two SSE2 halves or one
// AVX2 register, as the caller's clone decides): each lane does the same two roundings as
// the plain loop, so the results are the same bit for bit.
MSLABEL_ALWAYS_INLINE void add_scaled_column(double* cost, const double* column, double w, Size labelCount) {
    Size k = 0;
#if defined(__GNUC__)
    typedef double Lanes __attribute__((vector_size(32)));
    const Lanes weight = {w, w, w, w};
    MSLABEL_UNROLL
    for (; labelCount - k >= 4; k += 4) {
        Lanes c, v;
        std::memcpy(&c, cost + k, sizeof c);
        std::memcpy(&v, column + k, sizeof v);
        const Lanes product = weight * v;
        c = product + c;
        std::memcpy(cost + k, &c, sizeof c);
    }
#endif
    MSLABEL_UNROLL
    for (; k < labelCount; ++k) cost[k] = w * column[k] + cost[k];
}

// The nodes' visits, for kLabels labels (0: L known only at run time), with the costs in
// `cost`. For a fixed count the costs are kept in a local array instead, which the compiler
// holds in vector registers for the whole visit: every neighbour then updates registers
// rather than storing the costs and loading them back, a wait on every neighbour that
// would otherwise bound the sweep. The operations and their order are the same.
struct VisitNodes {
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run(const DenseView& unary, const DenseView& pair,
                                      const CscView& weights, double* labels, double* cost) {
    const Size nodeCount = weights.cols;
    const Size labelCount = kLabels != 0 ? kLabels : unary.rows;
    const double labelLimit = mslabel::label_limit(labelCount);
    double local[kLabels != 0 ? kLabels : 1];
    double* const c = kLabels != 0 ? local : cost;
    // The views' fields as locals: the stores into the cost buffer could otherwise alias
    // them, and the compiler would read them again for every neighbour.
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    const double* const pairData = pair.data;
    // The cost index of node i-1's new label, kept in a register (see uniform_label_sweep).
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        std::memcpy(c, unaryData + i * labelCount, labelCount * sizeof(double));
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size j = rowIndices[p];
            Size b = previous;
            if (j + 1 != i) {
                if (j == i || !mslabel::neighbour_label_index(labels[j], labelLimit, b)) continue;
            }
            // The neighbour's label selects V's column; its rows run over this node's labels.
            add_scaled_column(c, pairData + b * labelCount, weight[p], labelCount);
        }
        previous = kLabels != 0 ? mslabel::least_cost_index_of_vectors<kLabels>(c)
                                : mslabel::least_cost_index(c, labelCount);
        labels[i] = static_cast<double>(previous + 1);
    }
}
};

// Visits the nodes in index order. The local cost of label a at node i is U(a, i) plus
// W(j, i) * V(a, b) for every neighbour j that holds label b at that moment; node i takes
// the lowest label of least cost, written at once into `labels`, so that later nodes see
// it. The costs start from U's column i and the neighbours are added in W's storage order,
// each product rounded before it is added. One cost buffer serves every node. With no
// labels (L = 0) every node takes label 1 and U and V, which hold no data, are not touched.
MSLABEL_WIDE_CLONES
void sweep(const DenseView& unary, const DenseView& pair, const CscView& weights,
           double* labels) {
    const Size labelCount = unary.rows;
    std::vector<double> cost = mslabel::scratch_buffer<double>(labelCount);
    if (labelCount == 0) {
        for (Size i = 0; i < weights.cols; ++i) labels[i] = 1.0;
        return;
    }
    double* const c = cost.data();
    mslabel::with_fixed_label_count<VisitNodes>(labelCount, unary, pair, weights, labels, c);
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* V = prhs[IN_V];
    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    if (!mslabel::is_real_full_double_matrix(U)) {
        mslabel::raise_error("matrix_label_sweep:line_88", "U must be real full double matrix");
    }
    if (!mslabel::is_real_full_double_matrix(V)) {
        mslabel::raise_error("matrix_label_sweep:line_93", "V must be real full double matrix");
    }
    // A sparse W of another class than double is refused: its values are not doubles.
    if (!mslabel::is_real_sparse_double(W)) {
        mslabel::raise_error("matrix_label_sweep:line_96", "W must be real sparse matrix");
    }
    if (!mslabel::is_real_full_double(l)) {
        mslabel::raise_error("matrix_label_sweep:line_99", "l must be real full double vector");
    }

    const Size nodeCount = mxGetN(W);
    const Size labelCount = mxGetM(U);
    if (mxGetM(W) != nodeCount || mxGetNumberOfElements(l) != nodeCount ||
        mxGetN(U) != nodeCount || mxGetN(V) != labelCount || mxGetM(V) != labelCount) {
        mslabel::raise_error("matrix_label_sweep:line_113", "matrix - vector dimensions mismatch");
    }

    const mslabel::LabelVector result = mslabel::create_label_column(plhs[0], l, nodeCount);
    sweep(mslabel::dense_view(U), mslabel::dense_view(V), mslabel::csc_view(W), result.labels);
}
