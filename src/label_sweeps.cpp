// [l, sweeps, visits, pending, period] = label_sweeps(U, V, W, l0, maxSweeps, start, moved):
// repeated sweeps of iterated conditional modes, under a Potts or a matrix pair cost, each
// visiting only the nodes that may move. The host's side: protocol, argument tests, views,
// results; the sweeps are the kernel's (kernels/label_sweeps.h).
//
//   U, V, W    as label_energy takes them: V [] (Potts) with U N-by-L, else V L-by-L with
//              U L-by-N; W N-by-N real sparse double couplings.
//   l0         N real doubles (any shape): the labels before the first sweep.
//   maxSweeps  a whole number >= 0 (2^64 and above act as Inf), or Inf: the most sweeps.
//   start      [] (every node) or N logicals: the nodes the first sweep must visit.
//   moved      [] (none) or N logicals: nodes whose labels were replaced; each of them and
//              each node that reads it is visited in the first sweep too.
//
// Returns the labels (N-by-1 double), the sweeps made, the node visits made (doubles), the
// nodes a next sweep would visit (N-by-1 logical), and the period of the sweeps' return to
// an earlier labelling that stopped them under no limit (0 when none did; when that output
// is not requested, the warning label_sweeps:cycle says so). A Ctrl-C ends the call
// (label_sweeps:interrupted where the host has no interrupt of its own).
#include "argument_readers.h"
#include "kernels/label_sweeps.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;

enum Input { IN_U, IN_V, IN_W, IN_L, IN_MAX_SWEEPS, IN_START, IN_MOVED, IN_COUNT };
enum Output { OUT_L, OUT_SWEEPS, OUT_VISITS, OUT_PENDING, OUT_PERIOD, OUT_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "label_sweeps:nargin", "label_sweeps:nargout",
                                      OUT_COUNT};

constexpr mslabel::CostErrors kCostErrors{"label_sweeps:U", "label_sweeps:V", "label_sweeps:W",
                                        "label_sweeps:size"};

// The sweep limit that maxSweeps names: a whole number from 0 below 2^64, or none for +Inf
// and for whole numbers from 2^64 up (no sweep count reaches them).
bool read_sweep_limit(const mxArray* a, Size& limit) {
    if (!mslabel::is_real_full_double(a) || mxGetNumberOfElements(a) != 1) return false;
    const double x = *mslabel::doubles(a);
    if (x >= mslabel::kTwoTo64) {  // +Inf included; every double this large is whole
        limit = mslabel::label_sweeps::kNoSweepLimit;
        return true;
    }
    return x == std::floor(x) && mslabel::truncate_to_size(x, limit);
}

// The marks of a start or moved argument, none for [].
mslabel::MarkView flags(const mxArray* a) {
    return mslabel::is_empty_double(a) ? mslabel::MarkView{0, nullptr} : mslabel::mark_view(a);
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* V = prhs[IN_V];
    const mxArray* W = prhs[IN_W];
    const mxArray* l = prhs[IN_L];
    const mslabel::CostProblem problem = mslabel::read_cost_problem(kCostErrors, U, V, W);
    const Size nodeCount = problem.nodeCount;
    if (!mslabel::is_real_full_double(l) || mxGetNumberOfElements(l) != nodeCount) {
        mslabel::raise_error("label_sweeps:l", "l0 must be a real full double array of N labels");
    }
    Size maxSweeps = 0;
    if (!read_sweep_limit(prhs[IN_MAX_SWEEPS], maxSweeps)) {
        mslabel::raise_error("label_sweeps:maxSweeps",
                             "maxSweeps must be a whole number from 0 up, or Inf");
    }
    if (!mslabel::is_empty_or_logical(prhs[IN_START], nodeCount)) {
        mslabel::raise_error("label_sweeps:start", "start must be [] or a logical array of N elements");
    }
    if (!mslabel::is_empty_or_logical(prhs[IN_MOVED], nodeCount)) {
        mslabel::raise_error("label_sweeps:moved", "moved must be [] or a logical array of N elements");
    }

    const mslabel::LabelVector result = mslabel::create_label_column(plhs[OUT_L], l, nodeCount);
    const mslabel::DenseView pair = mslabel::dense_view(V);
    const mslabel::label_sweeps::Costs costs{mslabel::dense_view(U), problem.potts ? nullptr : &pair,
                                             mslabel::csc_view(W), problem.labelCount};
    const mslabel::MarkResult pending = nlhs > OUT_PENDING
                                            ? mslabel::create_logical_column(plhs[OUT_PENDING], nodeCount)
                                            : mslabel::MarkResult{0, nullptr};
    const mslabel::label_sweeps::Outcome outcome =
        mslabel::label_sweeps::run(costs, mslabel::number_view(l), flags(prhs[IN_START]),
                                   flags(prhs[IN_MOVED]), maxSweeps, result, pending,
                                   mslabel::host_interrupt_check());
    if (outcome.interrupted) mslabel::raise_interrupt("label_sweeps:interrupted");

    if (nlhs > OUT_SWEEPS) {
        *mslabel::create_double_matrix(plhs[OUT_SWEEPS], 1, 1) = static_cast<double>(outcome.sweeps);
    }
    if (nlhs > OUT_VISITS) {
        *mslabel::create_double_matrix(plhs[OUT_VISITS], 1, 1) = static_cast<double>(outcome.visits);
    }
    if (nlhs > OUT_PERIOD) {
        *mslabel::create_double_matrix(plhs[OUT_PERIOD], 1, 1) = static_cast<double>(outcome.period);
    } else if (outcome.period != 0) {
        mexWarnMsgIdAndTxt("label_sweeps:cycle",
                           "the labels after sweep %.0f are those after sweep %.0f: the sweeps "
                           "would repeat for ever, and stop there",
                           static_cast<double>(outcome.sweeps),
                           static_cast<double>(outcome.sweeps - outcome.period));
    }
}
