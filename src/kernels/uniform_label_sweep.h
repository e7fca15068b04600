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

// How many nodes ahead U's row is asked for. Row i's L costs lie N doubles apart, one in
// each of L columns; fetched one node at a time they make L separate streams of scattered
// reads, which the hardware prefetcher follows badly once the columns are far apart (large
// N). Every 8 nodes (one cache line of each column) the lines of the nodes this far ahead
// are requested, so that they arrive before they are needed.
constexpr Size kUnaryAhead = 64;

// The nodes' visits, for kLabels labels (0: L known only at run time).
struct VisitNodes {
template <Size kLabels>
MSLABEL_ALWAYS_INLINE static void run(const DenseView& unary, const CscView& weights,
                                      double* labels, double* c) {
    const Size nodeCount = weights.cols;
    const Size labelCount = kLabels != 0 ? kLabels : unary.cols;
    const double labelLimit = mslabel::label_limit(labelCount);
    // The views' fields as locals: the stores into the cost buffer could otherwise alias
    // them, and the compiler would read them again for every neighbour.
    const mslabel::Index* const colStarts = weights.colStarts;
    const mslabel::Index* const rowIndices = weights.rowIndices;
    const double* const weight = weights.values;
    const double* const unaryData = unary.data;
    // The cost index of node i-1's new label, kept in a register. Nodes are visited in index
    // order, so a neighbour i-1 carries the label chosen just before: taking it from here
    // spares the wait for that label's store, reload and conversion, the longest chain of
    // dependent steps from one node to the next. It is always one of the L labels.
    Size previous = 0;
    for (Size i = 0; i < nodeCount; ++i) {
        if (i % 8 == 0 && nodeCount - i > kUnaryAhead) {
            const double* ahead = unaryData + (i + kUnaryAhead);
            MSLABEL_UNROLL
            for (Size a = 0; a < labelCount; ++a) mslabel::prefetch(ahead + a * nodeCount);
        }
        const double* unaryRow = unaryData + i;
        MSLABEL_UNROLL
        for (Size a = 0; a < labelCount; ++a) c[a] = unaryRow[a * nodeCount];
        for (Size p = colStarts[i], end = colStarts[i + 1]; p < end; ++p) {
            const Size k = rowIndices[p];
            Size b = previous;
            if (k + 1 != i) {
                if (k == i || !mslabel::neighbour_label_index(labels[k], labelLimit, b)) continue;
            }
            c[b] = c[b] - weight[p];
        }
        previous = mslabel::least_cost_index(c, labelCount);
        labels[i] = static_cast<double>(previous + 1);
    }
}
};

// Visits the nodes in index order. The local cost of label a at node i is U(i, a) less the
// weights W(k, i) of the neighbours k that hold label a at that moment; node i takes the
// lowest label of least cost, written at once into `labels`, so that later nodes see it.
// The costs start from U's row i and the weights are subtracted in W's storage order.
// With no labels (L = 0) there is no cost to compare and every node takes label 1; U then
// holds no data, and no position of it is formed.
MSLABEL_WIDE_CLONES
void sweep(const DenseView& unary, const CscView& weights, double* labels) {
    const Size labelCount = unary.cols;
    if (labelCount == 0) {
        for (Size i = 0; i < weights.cols; ++i) labels[i] = 1.0;
        return;
    }
    std::vector<double> cost = mslabel::scratch_buffer<double>(labelCount);
    double* const c = cost.data();
    mslabel::with_fixed_label_count<VisitNodes>(labelCount, unary, weights, labels, c);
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
