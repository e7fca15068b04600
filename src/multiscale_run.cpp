// [l, summary, levels, trace, seconds, orders] = multiscale_run(U, V, W, init, order, settings
// [, progress]): the whole multiscale method (or ICM alone) in one call of the core
// (core/multiscale.h).
// The host's side: protocol, argument tests, views, results; the method is the core's.
//
//   U         N-by-L real full double unary costs, one row per node.
//   V         [] for Potts, or L-by-L real full double pair costs.
//   W         N-by-N real sparse double couplings.
//   init      [] (each node's label of least cost) or N labels (a real full double array).
//   order     [] or N node numbers, the given visiting order (settings' order 2).
//   settings  a real full double array of kSettingCount numbers, in the order of Setting
//             (or fewer, down to S_RESUME: those left out take their defaults).
//   progress  [] or a function called through the host after each level: [stop, failure] =
//             progress(row), row the level's record (the columns of LevelColumn); a true stop
//             ends the run with the best labels so far, a failure that is not [] ends it too
//             and is raised (rethrow) once the core has returned.
//
// Returns the labels (N-by-1), summary [energyStart energy cycles stopped], one row per level
// record (the columns of LevelColumn), the trace rows [cycle sweeps energy], the run's
// seconds per phase (1-by-8, in the order of core::Phase) and, when asked for, every visiting
// order drawn under 'random', one after another in a column. Sweeps stopped at a return to
// an earlier labelling give label_sweeps' warning label_sweeps:cycle; a Ctrl-C ends the call
// (multiscale_run:interrupted where the host has no interrupt of its own).
#include <cstdio>
#include <cstring>

#include "argument_readers.h"
#include "core/multiscale.h"
#include "mslabel_host.h"

namespace {

using mslabel::Size;
namespace core = mslabel::core;

enum Input { IN_U, IN_V, IN_W, IN_INIT, IN_ORDER, IN_SETTINGS, IN_PROGRESS, IN_COUNT };
enum Output { OUT_L, OUT_SUMMARY, OUT_LEVELS, OUT_TRACE, OUT_SECONDS, OUT_ORDERS, OUT_COUNT };

// The settings, by position.
enum Setting {
    S_MODE,  // 0: the multiscale method; 1: ICM alone (firstSweeps its limit, trace its energies)
    S_BETA,
    S_MAXD,
    S_ORDER,  // 0 'random', 1 'natural', 2 the given order
    S_SEED,
    S_MIN_NODES,
    S_MAX_LEVELS,
    S_SWEEPS,
    S_FIRST_SWEEPS,
    S_DOWN_SWEEPS,
    S_UP_SWEEPS,
    S_LAST_SWEEPS,
    S_CYCLES,
    S_MIN_GAIN,
    S_TRACE,
    S_VERBOSE,  // 0 or 1: a line per level as it ends
    // Optional, from here on: a setting the array stops before is at its default.
    S_RESUME,        // 0 or 1: Options::resume
    S_CLOSE_LABELS,  // a finite real >= 0: Options::closeLabels
    S_THREADS,       // a whole number of at least 1: Options::threads
    kSettingCount
};

// The columns of a level record.
enum LevelColumn {
    C_CYCLE, C_LEVEL, C_NODES, C_COARSE_NODES, C_ENTRIES, C_ENERGY_IN, C_PRE_SWEEPS,
    C_ENERGY_CARRIED, C_ENERGY_BEFORE, C_ENERGY_AFTER, C_SWEEPS, C_PRE_VISITS, C_VISITS,
    C_SECONDS, kLevelColumns = C_SECONDS + core::kPhaseCount
};

constexpr mslabel::Protocol kProtocol{IN_COUNT, "multiscale_run:nargin", "multiscale_run:nargout",
                                      OUT_COUNT};

// A count: a whole number from 0 below 2^64; none for +Inf and the whole numbers from 2^64
// up (no count reaches them), as label_sweeps takes its limit.
bool read_count(double x, Size& out) {
    if (x >= mslabel::kTwoTo64) {
        out = core::kUnlimited;
        return true;
    }
    return x == std::floor(x) && mslabel::truncate_to_size(x, out);
}

bool read_settings(const double* s, Size count, core::Options& o, bool& icm) {
    if (!(s[S_MODE] == 0.0 || s[S_MODE] == 1.0)) return false;
    icm = s[S_MODE] == 1.0;
    o.beta = s[S_BETA];
    if (!(o.beta > 0.0 && o.beta < 1.0)) return false;
    if (!read_count(s[S_MAXD], o.maxD) || o.maxD < 1 || o.maxD == core::kUnlimited) return false;
    const double order = s[S_ORDER];
    if (!(order == 0.0 || order == 1.0 || order == 2.0)) return false;
    o.order = order == 0.0 ? core::OrderKind::Random
                           : order == 1.0 ? core::OrderKind::Natural : core::OrderKind::Given;
    Size seed = 0;
    if (!(s[S_SEED] < mslabel::kTwoTo64) || !read_count(s[S_SEED], seed)) return false;
    o.seed = seed;
    Size first = 0, down = 0, up = 0, last = 0;
    if (!read_count(s[S_MIN_NODES], o.minNodes) || !read_count(s[S_MAX_LEVELS], o.maxLevels) ||
        !read_count(s[S_SWEEPS], o.sweeps) || !read_count(s[S_FIRST_SWEEPS], first) ||
        !read_count(s[S_DOWN_SWEEPS], down) || !read_count(s[S_UP_SWEEPS], up) ||
        !read_count(s[S_LAST_SWEEPS], last) || !read_count(s[S_CYCLES], o.cycles)) {
        return false;
    }
    o.firstSweeps = first;
    o.downSweeps = down;
    o.upSweeps = up;
    o.lastSweeps = last;
    if (o.maxLevels < 1 || o.cycles < 1) return false;
    o.minGain = s[S_MIN_GAIN];
    if (!(o.minGain >= 0.0 && std::isfinite(o.minGain))) return false;
    if (!(s[S_TRACE] == 0.0 || s[S_TRACE] == 1.0)) return false;
    o.trace = s[S_TRACE] == 1.0;
    if (count > S_RESUME) {
        if (!(s[S_RESUME] == 0.0 || s[S_RESUME] == 1.0)) return false;
        o.resume = s[S_RESUME] == 1.0;
    }
    if (count > S_CLOSE_LABELS) {
        o.closeLabels = s[S_CLOSE_LABELS];
        if (!(o.closeLabels >= 0.0 && std::isfinite(o.closeLabels))) return false;
    }
    if (count > S_THREADS) {
        if (!read_count(s[S_THREADS], o.threads) || o.threads < 1 || o.threads == core::kUnlimited) {
            return false;
        }
    }
    return s[S_VERBOSE] == 0.0 || s[S_VERBOSE] == 1.0;
}

// A level record as a row of the levels output: the values of LevelColumn, `stride` apart.
void write_record(const core::LevelRecord& r, double* out, Size stride) {
    const double values[C_SECONDS] = {
        static_cast<double>(r.cycle), static_cast<double>(r.level), static_cast<double>(r.nodes),
        static_cast<double>(r.coarseNodes), static_cast<double>(r.interpolationEntries),
        r.energyIn, static_cast<double>(r.preSweeps), r.energyCarried, r.energyBefore,
        r.energyAfter, static_cast<double>(r.sweeps), static_cast<double>(r.preVisits),
        static_cast<double>(r.visits)};
    for (Size c = 0; c < C_SECONDS; ++c) out[c * stride] = values[c];
    for (Size ph = 0; ph < core::kPhaseCount; ++ph) out[(C_SECONDS + ph) * stride] = r.seconds[ph];
}

// The verbose line of a level as it ends, in the words of multiscale_labeling's help.
void print_level(const core::LevelRecord& r) {
    const auto count = [](Size x) { return static_cast<unsigned long long>(x); };
    const auto energy = [](double x, char* text) {
        if (std::isnan(x)) {
            std::strcpy(text, "NaN");
        } else {
            std::snprintf(text, 32, "%.6g", x);
        }
        return text;
    };
    char in[32], carried[32], before[32], after[32];
    mexPrintf("cycle %llu level %2llu: %8llu nodes, %8llu coarse, energy in %s, %llu first sweeps, "
              "carried %s, before %s, after %s in %llu sweeps\n",
              count(r.cycle), count(r.level), count(r.nodes), count(r.coarseNodes),
              energy(r.energyIn, in), count(r.preSweeps), energy(r.energyCarried, carried),
              energy(r.energyBefore, before), energy(r.energyAfter, after), count(r.sweeps));
}

// What the core's hooks report to: the orders drawn under 'random' (kept for the output
// that returns them), the verbose lines, and the caller's progress function. A host error
// raised in that function, or a failure it hands back, stops the run; either is raised
// only once the core has returned and freed its memory.
struct Callbacks {
    core::List<double> drawn;
    bool verbose = false;
    mxArray* progress = nullptr;
    mslabel::HostFailure escaped; // a host error raised in the progress call
    mxArray* failure = nullptr;   // a failure the progress function handed back
    bool badStop = false;         // it gave no true or false
    Size stopCycle = 0;           // the level after which the run was stopped
    Size stopLevel = 0;

    static void order_drawn(void* context, const double* order, Size n) {
        auto* self = static_cast<Callbacks*>(context);
        for (Size i = 0; i < n; ++i) self->drawn.push(order[i]);
    }

    static bool level_done(void* context, const core::LevelRecord& r) {
        auto* self = static_cast<Callbacks*>(context);
        if (self->verbose) print_level(r);
        if (self->progress == nullptr) return false;
        const bool stop = self->call_progress(r);
        if (stop) {
            self->stopCycle = r.cycle;
            self->stopLevel = r.level;
        }
        return stop;
    }

    bool call_progress(const core::LevelRecord& r) {
        bool stop = false;
        const bool called = escaped.call([&] {
            mxArray* row = mxCreateDoubleMatrix(1, kLevelColumns, mxREAL);
            write_record(r, mxGetPr(row), 1);
            mxArray* in[2] = {progress, row};
            mxArray* out[2] = {nullptr, nullptr};
            mexCallMATLAB(2, out, 2, in, "feval");
            mxDestroyArray(row);
            const mxArray* answer = out[0];
            if (answer != nullptr && (mxIsNumeric(answer) || mxIsLogical(answer)) &&
                !mxIsSparse(answer) && !mxIsComplex(answer) && mxGetNumberOfElements(answer) == 1) {
                const double x = mxGetScalar(answer);
                badStop = !(x == 0.0 || x == 1.0);
                stop = x == 1.0;
            } else {
                badStop = true;
            }
            if (out[0] != nullptr) mxDestroyArray(out[0]);
            if (out[1] != nullptr && mxGetNumberOfElements(out[1]) > 0) {
                failure = out[1];
            } else if (out[1] != nullptr) {
                mxDestroyArray(out[1]);
            }
        });
        return !called || stop || badStop || failure != nullptr;
    }
};

const char* refusal_identifier(core::Status status) {
    switch (status) {
        case core::Status::Options: return "multiscale_run:settings";
        case core::Status::Unary: return "multiscale_run:U";
        case core::Status::Couplings: return "multiscale_run:W";
        case core::Status::PairCosts: return "multiscale_run:V";
        case core::Status::Init: return "multiscale_run:init";
        case core::Status::Order: return "multiscale_run:order";
        default: return "multiscale_run:interrupted";
    }
}

const char* refusal_message(core::Status status) {
    switch (status) {
        case core::Status::Options: return "settings hold an option out of its range";
        case core::Status::Unary:
            return "U must hold no NaN and no -Inf, and a cost below +Inf at every node";
        case core::Status::Couplings:
            return "W must be finite, non-negative and symmetric, its rows ascending";
        case core::Status::PairCosts: return "V must be finite and symmetric";
        case core::Status::Init: return "init must hold whole labels from 1 to L";
        case core::Status::Order: return "order must be a permutation of 1 to N";
        default: return "the run was interrupted";
    }
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    // The progress function is optional: 6 or 7 inputs.
    if (nrhs != IN_PROGRESS && nrhs != IN_COUNT) {
        mexErrMsgIdAndTxt(kProtocol.wrongInputCountId, "must have %d or %d inputs", IN_PROGRESS, IN_COUNT);
    }
    mslabel::Protocol protocol = kProtocol;
    protocol.inputs = nrhs;
    if (!mslabel::begin_call(protocol, nlhs, nrhs)) return;

    const mxArray* U = prhs[IN_U];
    const mxArray* V = prhs[IN_V];
    const mxArray* W = prhs[IN_W];
    if (!mslabel::is_real_full_double_matrix(U)) {
        mslabel::raise_error("multiscale_run:U", "U must be a real full double N-by-L matrix");
    }
    const Size nodeCount = mxGetM(U);
    const Size labelCount = mxGetN(U);
    const bool potts = mxGetNumberOfElements(V) == 0;
    if (potts ? !mslabel::is_empty_double(V)
              : !mslabel::is_real_full_double_matrix(V) || mxGetM(V) != labelCount ||
                    mxGetN(V) != labelCount) {
        mslabel::raise_error("multiscale_run:V", "V must be [] or a real full double L-by-L matrix");
    }
    if (!mslabel::is_real_sparse_double(W) || mxGetNumberOfDimensions(W) != 2 ||
        mxGetM(W) != nodeCount || mxGetN(W) != nodeCount) {
        mslabel::raise_error("multiscale_run:W", "W must be a real sparse double N-by-N matrix");
    }
    const mxArray* init = prhs[IN_INIT];
    if (!mslabel::is_empty_double(init) &&
        (!mslabel::is_real_full_double(init) || mxGetNumberOfElements(init) != nodeCount)) {
        mslabel::raise_error("multiscale_run:init", "init must be [] or a real full double array of N labels");
    }
    const mxArray* order = prhs[IN_ORDER];
    if (!mslabel::is_empty_double(order) &&
        (!mslabel::is_real_full_double(order) || mxGetNumberOfElements(order) != nodeCount)) {
        mslabel::raise_error("multiscale_run:order", "order must be [] or a real full double array of N node numbers");
    }
    const mxArray* settings = prhs[IN_SETTINGS];
    core::Options options;
    bool icm = false;
    const Size settingCount = mslabel::is_real_full_double(settings) ? mxGetNumberOfElements(settings) : 0;
    if (settingCount < S_RESUME || settingCount > kSettingCount ||
        !read_settings(mslabel::doubles(settings), settingCount, options, icm)) {
        mslabel::raise_error("multiscale_run:settings",
                             "settings must be a real full double array of 16 to 19 valid settings");
    }
    if (options.order == core::OrderKind::Given && mslabel::is_empty_double(order) && nodeCount > 0) {
        mslabel::raise_error("multiscale_run:order", "a given order needs N node numbers");
    }
    if (icm && mslabel::is_empty_double(init) && nodeCount > 0) {
        mslabel::raise_error("multiscale_run:init", "ICM needs N starting labels");
    }
    const mxArray* progress = nrhs > IN_PROGRESS ? prhs[IN_PROGRESS] : nullptr;
    if (progress != nullptr && mslabel::is_empty_double(progress)) progress = nullptr;
    if (progress != nullptr && mxGetClassID(progress) != mxFUNCTION_CLASS) {
        mslabel::raise_error("multiscale_run:progress", "progress must be [] or a function handle");
    }

    core::Problem problem;
    problem.nodes = nodeCount;
    problem.labels = labelCount;
    problem.unary = mslabel::doubles(U);
    problem.layout = core::UnaryLayout::NodesByLabels;
    problem.pairCosts = potts ? nullptr : mslabel::doubles(V);
    problem.couplings = mslabel::csc_view(W);
    problem.init = mslabel::is_empty_double(init) ? nullptr : mslabel::doubles(init);
    problem.order = mslabel::is_empty_double(order) ? nullptr : mslabel::doubles(order);

    // The core and everything it owns are gone before any error is raised: a host's error
    // call may leave this function without running destructors.
    core::Status status = core::Status::Ok;
    Callbacks callbacks;
    {
        core::Hooks hooks;
        hooks.interrupt = mslabel::host_interrupt_check();
        hooks.context = &callbacks;
        callbacks.verbose = mslabel::doubles(settings)[S_VERBOSE] == 1.0;
        callbacks.progress = const_cast<mxArray*>(progress);  // the host does not change it
        if (callbacks.verbose || progress != nullptr) hooks.levelDone = Callbacks::level_done;
        if (nlhs > OUT_ORDERS) hooks.orderDrawn = Callbacks::order_drawn;
        core::Run run(problem, options, hooks);
        status = run.check(icm);
        if (status == core::Status::Ok) {
            double* const labels = mslabel::create_double_matrix(plhs[OUT_L], nodeCount, 1);
            const Size maxSweeps = options.firstSweeps.value_or(options.sweeps);
            status = icm ? run.icm(labels, maxSweeps, options.trace) : run.run(labels);
            const core::Report& report = run.report();
            if (nlhs > OUT_SUMMARY) {
                double* const summary = mslabel::create_double_matrix(plhs[OUT_SUMMARY], 1, 4);
                summary[0] = report.energyStart;
                summary[1] = report.energy;
                summary[2] = static_cast<double>(report.cycles);
                summary[3] = status == core::Status::Stopped ? 1.0 : 0.0;
            }
            if (nlhs > OUT_LEVELS) {
                const Size rows = report.levels.size();
                double* const out = mslabel::create_double_matrix(plhs[OUT_LEVELS], rows, kLevelColumns);
                for (Size k = 0; k < rows; ++k) {
                    const core::LevelRecord& r = report.levels[k];
                    write_record(r, out + k, rows);
                    // Stopped: the finer levels of that cycle made no sweeps after the carrying.
                    if (status == core::Status::Stopped && r.cycle == callbacks.stopCycle &&
                        r.level < callbacks.stopLevel) {
                        out[k + C_ENERGY_BEFORE * rows] = NAN;
                        out[k + C_ENERGY_AFTER * rows] = NAN;
                    }
                }
            }
            if (nlhs > OUT_TRACE) {
                const Size rows = report.trace.size();
                double* const out = mslabel::create_double_matrix(plhs[OUT_TRACE], rows, 3);
                for (Size k = 0; k < rows; ++k) {
                    out[k] = static_cast<double>(report.trace[k].cycle);
                    out[k + rows] = static_cast<double>(report.trace[k].sweeps);
                    out[k + 2 * rows] = report.trace[k].energy;
                }
            }
            if (nlhs > OUT_SECONDS) {
                double* const out = mslabel::create_double_matrix(plhs[OUT_SECONDS], 1, core::kPhaseCount);
                for (Size ph = 0; ph < core::kPhaseCount; ++ph) out[ph] = report.seconds[ph];
            }
            if (nlhs > OUT_ORDERS) {
                const Size count = callbacks.drawn.size();
                double* const out = mslabel::create_double_matrix(plhs[OUT_ORDERS], count, 1);
                if (count > 0) std::memcpy(out, callbacks.drawn.data(), count * sizeof(double));
            }
            // Sweeps stopped at a return to an earlier labelling: label_sweeps' warning.
            const bool ended = status == core::Status::Ok || status == core::Status::Stopped;
            for (Size k = 0; k < report.repeats.size() && ended; ++k) {
                mexWarnMsgIdAndTxt("label_sweeps:cycle",
                                   "the labels after sweep %.0f are those after sweep %.0f: the "
                                   "sweeps would repeat for ever, and stop there",
                                   static_cast<double>(report.repeats[k].sweeps),
                                   static_cast<double>(report.repeats[k].earlier));
            }
        }
    }
    // A failure of the progress function, now that the core is gone.
    if (callbacks.escaped.caught()) {
        callbacks.escaped.raise("multiscale_run:progress", "the progress function raised an error");
    }
    if (callbacks.failure != nullptr) {
        mexCallMATLAB(0, nullptr, 1, &callbacks.failure, "rethrow");
        mslabel::raise_error("multiscale_run:progress", "the progress function failed");
    }
    if (callbacks.badStop) {
        mslabel::raise_error("multiscale_run:progress", "progress must return true or false as its first output");
    }
    if (status == core::Status::Interrupted) mslabel::raise_interrupt("multiscale_run:interrupted");
    if (status != core::Status::Ok && status != core::Status::Stopped) {
        mslabel::raise_error(refusal_identifier(status), refusal_message(status));
    }
}
