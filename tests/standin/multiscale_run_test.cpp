// multiscale_run through the stand-in host: a hand-worked run and its records, ICM alone,
// the shapes of the results, a call with no output, the progress function, and the
// argument errors (each raised before any result is created).
#include <cmath>
#include <functional>

#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// The settings in their order: mode, beta, maxD, order, seed, minNodes, maxLevels, sweeps,
// firstSweeps, downSweeps, upSweeps, lastSweeps, cycles, minGain, trace, verbose (resume,
// closeLabels and threads left out, at their defaults).
std::vector<double> settings(double mode = 0, double order = 1, double trace = 0) {
    return {mode, 0.3, 1, order, 0, 0, 30, 50, 50, 0, 50, 50, 4, 0, trace, 0};
}

std::vector<double> with(std::vector<double> s, std::size_t at, double x) {
    s[at] = x;
    return s;
}

// Four nodes on a chain of weight 1; nodes 1 and 2 prefer label 1 by 2, nodes 3 and 4
// label 2 by 2: the per-node least cost cuts the chain once, the least energy (1).
Array chain_W() {
    return sparse_from_dense(4, 4, {0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0});
}
Array chain_U() { return full(4, 2, {0, 0, 2, 2, 2, 2, 0, 0}); }
Array none() { return full(0, 0, {}); }

TEST(MultiscaleRun, LabelsAChainAndReportsItsLevels) {
    const Array U = chain_U(), V = none(), W = chain_W(), init = none(), order = none();
    const Array s = row(settings());
    const CallResult r = call(5, {U.get(), V.get(), W.get(), init.get(), order.get(), s.get()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_TRUE(is_label_column(r.outputs[0].get(), {1, 1, 2, 2}));
    EXPECT_TRUE(same_bits(elements(r.outputs[1].get()), {1, 1, 1, 0}));  // one cycle gains nothing
    const mxArray* levels = r.outputs[2].get();
    ASSERT_EQ(mxGetN(levels), 21u);
    ASSERT_GE(mxGetM(levels), 2u);  // the chain is coarsened at least once
    const std::vector<double> first = elements(levels);
    const std::size_t rows = mxGetM(levels);
    EXPECT_EQ(first[0], 1.0);                       // cycle
    EXPECT_EQ(first[rows], 1.0);                    // level
    EXPECT_EQ(first[2 * rows], 4.0);                // nodes
    EXPECT_EQ(first[5 * rows], 1.0);                // energyIn
    EXPECT_EQ(first[9 * rows], 1.0);                // energyAfter
    EXPECT_EQ(mxGetM(r.outputs[3].get()), 0u);      // no trace asked for
    EXPECT_EQ(mxGetN(r.outputs[3].get()), 3u);
    EXPECT_EQ(mxGetNumberOfElements(r.outputs[4].get()), 8u);
}

TEST(MultiscaleRun, IcmAloneSweepsFromItsStartAndTracesTheEnergies) {
    // From all label 2 (energy 4), node 1 and then node 2 move to label 1 in the first
    // sweep (energy 1, one cut); the second changes nothing.
    const Array U = chain_U(), V = none(), W = chain_W(), init = column({2, 2, 2, 2});
    const Array order = none(), s = row(settings(1, 1, 1));
    const CallResult r = call(4, {U.get(), V.get(), W.get(), init.get(), order.get(), s.get()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_TRUE(is_label_column(r.outputs[0].get(), {1, 1, 2, 2}));
    const std::vector<double> level = elements(r.outputs[2].get());
    EXPECT_EQ(level[10], 2.0);  // sweeps
    EXPECT_TRUE(same_bits(elements(r.outputs[3].get()), {1, 1, 1, 0, 1, 2, 4, 1, 1}));
}

// A 20-by-20 grid of weight 1 with costs that ask for a few levels and cycles.
struct GridProblem {
    Array U, W;
    GridProblem() {
        const mwSize side = 20, n = side * side;
        std::vector<double> w(n * n, 0.0), u(2 * n);
        for (mwSize c = 0; c < side; ++c) {
            for (mwSize r = 0; r < side; ++r) {
                const mwSize i = r + c * side;
                if (r + 1 < side) w[i + (i + 1) * n] = w[(i + 1) + i * n] = 1;
                if (c + 1 < side) w[i + (i + side) * n] = w[(i + side) + i * n] = 1;
                u[i] = double((i * 7) % 5);
                u[i + n] = double((i * 3) % 4);
            }
        }
        U = full(n, 2, u);
        W = sparse_from_dense(n, n, w);
    }
};

// On the grid problem the run asks the host about an interrupt throughout, and ends on a yes
// with multiscale_run:interrupted (what it made freed: the sanitizer builds check that
// nothing leaks).
TEST(MultiscaleRun, AnInterruptEndsTheRun) {
    const GridProblem g;
    const Array &U = g.U, &W = g.W, V = none(), init = none();
    const Array order = none(), s = row(with(settings(0, 0), 5, 10));  // minNodes 10
    for (const std::uint64_t answers : {0u, 1u, 5u}) {
        standin::interrupt_after(answers);
        const CallResult c = call(2, {U.get(), V.get(), W.get(), init.get(), order.get(), s.get()});
        const std::uint64_t asked = standin::interrupt_questions();
        standin::interrupt_after(~std::uint64_t{0});
        ASSERT_TRUE(c.error) << answers;
        EXPECT_EQ(c.error->identifier, "multiscale_run:interrupted");
        EXPECT_EQ(c.error->message, "interrupted by the user (Ctrl-C)");
        EXPECT_FALSE(c.argumentChanged);
        EXPECT_EQ(asked, answers + 1);
    }
    const CallResult c = call(2, {U.get(), V.get(), W.get(), init.get(), order.get(), s.get()});
    ASSERT_TRUE(succeeded(c));
    EXPECT_GE(standin::interrupt_questions(), 5u);
}

// The progress function as the host would call it (feval of the handle with the level's
// row): it keeps the rows it got, and answers each with `answer(calls)`.
struct Progress {
    std::vector<std::vector<double>> rows;
    std::function<void(std::size_t calls, int nlhs, mxArray* plhs[])> answer;
    Progress() {
        standin::define_function("feval", [this](int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
            EXPECT_EQ(nrhs, 2);
            EXPECT_EQ(mxGetClassID(prhs[0]), mxFUNCTION_CLASS);
            rows.push_back(elements(prhs[1]));
            answer(rows.size(), nlhs, plhs);
        });
    }
    ~Progress() {
        standin::define_function("feval", nullptr);
        standin::define_function("rethrow", nullptr);
    }
};

void answer_stop(int nlhs, mxArray* plhs[], double stop) {
    ASSERT_EQ(nlhs, 2);
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(plhs[0]) = stop;
    plhs[1] = mxCreateDoubleMatrix(0, 0, mxREAL);
}

// Returning true after the k-th level stops the run there with the labels so far; false
// throughout gives the run without a progress function, its records row by row.
TEST(MultiscaleRun, TheProgressFunctionSeesEachLevelAndMayStopTheRun) {
    const GridProblem g;
    const Array V = none(), init = none(), order = none(), s = row(with(settings(0, 1), 5, 10));
    const Array handle = function_handle();
    const std::vector<const mxArray*> plain = {g.U.get(), V.get(), g.W.get(), init.get(), order.get(), s.get()};
    const CallResult base = call(3, plain);
    ASSERT_TRUE(succeeded(base));
    std::vector<const mxArray*> withProgress = plain;
    withProgress.push_back(handle.get());
    const mxArray* levels = base.outputs[2].get();
    const std::size_t rows = mxGetM(levels), columns = mxGetN(levels);
    ASSERT_GE(rows, 4u);
    {
        Progress p;
        p.answer = [](std::size_t, int nlhs, mxArray* plhs[]) { answer_stop(nlhs, plhs, 0); };
        const CallResult r = call(3, withProgress);
        ASSERT_TRUE(succeeded(r));
        EXPECT_TRUE(same_bits(elements(r.outputs[0].get()), elements(base.outputs[0].get())));
        EXPECT_EQ(elements(r.outputs[1].get())[3], 0.0);
        ASSERT_EQ(p.rows.size(), rows);
        const std::vector<double> all = elements(levels);
        for (const std::vector<double>& got : p.rows) {  // each record once, times aside
            bool found = false;
            for (std::size_t k = 0; k < rows && !found; ++k) {
                found = true;
                for (std::size_t c = 0; c < 13; ++c) found = found && bits(got[c]) == bits(all[k + c * rows]);
            }
            EXPECT_TRUE(found);
            EXPECT_EQ(got.size(), columns);
        }
    }
    for (const std::size_t at : {std::size_t{1}, std::size_t{2}, rows - 1}) {
        Progress p;
        p.answer = [at](std::size_t calls, int nlhs, mxArray* plhs[]) { answer_stop(nlhs, plhs, calls == at); };
        const CallResult r = call(3, withProgress);
        ASSERT_TRUE(succeeded(r)) << at;
        EXPECT_EQ(p.rows.size(), at);
        const std::vector<double> summary = elements(r.outputs[1].get());
        EXPECT_EQ(summary[3], 1.0) << at;
        EXPECT_LE(summary[1], summary[0]) << at;
        // The stopped cycle's finer levels made no sweeps after the carrying.
        const std::vector<double> last = p.rows.back(), got = elements(r.outputs[2].get());
        const std::size_t n = mxGetM(r.outputs[2].get());
        for (std::size_t k = 0; k < n; ++k) {
            const bool unfinished = got[k] == last[0] && got[k + n] < last[1];
            EXPECT_EQ(std::isnan(got[k + 9 * n]), unfinished) << at << " row " << k;
        }
    }
}

// A host error raised in the progress function (kept as it came by Octave only), a failure
// it hands back and an answer that is not true or false each end the call with an error,
// once the core is gone (the sanitizer builds check that nothing leaks).
TEST(MultiscaleRun, AFailingProgressFunctionEndsTheCall) {
    const GridProblem g;
    const Array V = none(), init = none(), order = none(), s = row(with(settings(0, 1), 5, 10));
    const Array handle = function_handle();
    const std::vector<const mxArray*> a = {g.U.get(), V.get(), g.W.get(), init.get(), order.get(), s.get(), handle.get()};
    struct Case {
        const char* what;
        std::function<void(std::size_t, int, mxArray**)> answer;
        const char* identifier;
    };
    const Case cases[] = {
        {"raises", [](std::size_t calls, int nlhs, mxArray** plhs) {
             if (calls == 2) standin::raise_host_error("user:fault", "the user's function failed");
             answer_stop(nlhs, plhs, 0);
         }, "multiscale_run:progress"},
        {"hands back a failure", [](std::size_t calls, int nlhs, mxArray** plhs) {
             answer_stop(nlhs, plhs, 0);
             if (calls == 3) {
                 mxDestroyArray(plhs[1]);
                 plhs[1] = standin::create_function_handle();  // any array that is not empty
             }
         }, "user:rethrown"},
        {"answers 2", [](std::size_t, int nlhs, mxArray** plhs) { answer_stop(nlhs, plhs, 2); },
         "multiscale_run:progress"},
        {"answers a char", [](std::size_t, int nlhs, mxArray** plhs) {
             answer_stop(nlhs, plhs, 0);
             mxDestroyArray(plhs[0]);
             const mwSize dims[2] = {1, 1};
             plhs[0] = mxCreateCharArray(2, dims);
         }, "multiscale_run:progress"},
    };
    for (const Case& c : cases) {
        Progress p;
        p.answer = c.answer;
        std::size_t rethrown = 0;
        standin::define_function("rethrow", [&](int nlhs, mxArray**, int nrhs, mxArray* prhs[]) {
            EXPECT_EQ(nlhs, 0);
            EXPECT_EQ(nrhs, 1);
            EXPECT_EQ(mxGetClassID(prhs[0]), mxFUNCTION_CLASS);
            ++rethrown;
            standin::raise_host_error("user:rethrown", "raised again");
        });
        const CallResult r = call(2, a);
        ASSERT_TRUE(r.error) << c.what;
        EXPECT_EQ(r.error->identifier, c.identifier) << c.what;
        EXPECT_EQ(rethrown, std::string(c.identifier) == "user:rethrown" ? 1u : 0u) << c.what;
        EXPECT_FALSE(r.argumentChanged);
    }
}

TEST(MultiscaleRun, NoOutputAskedForDoesNothing) {
    const Array U = chain_U(), V = none(), W = chain_W(), init = none(), order = none();
    const Array s = row(settings());
    EXPECT_TRUE(did_nothing(call(0, {U.get(), V.get(), W.get(), init.get(), order.get(), s.get()})));
}

// --- Errors --------------------------------------------------------------------------------

std::vector<Array> args(Array U, Array V, Array W, Array init, Array order, Array s) {
    std::vector<Array> a;
    a.push_back(std::move(U));
    a.push_back(std::move(V));
    a.push_back(std::move(W));
    a.push_back(std::move(init));
    a.push_back(std::move(order));
    a.push_back(std::move(s));
    return a;
}

const char* const kSettings = "multiscale_run:settings";
const char* const kSettingsMessage = "settings must be a real full double array of 16 to 19 valid settings";

const ErrorCase kErrorCases[] = {
    {"five arguments", 1, [] { return std::vector<Array>(5); }, "multiscale_run:nargin",
     "must have 6 or 7 inputs"},
    {"eight arguments", 1, [] { return std::vector<Array>(8); }, "multiscale_run:nargin",
     "must have 6 or 7 inputs"},
    {"progress not a function", 1,
     [] {
         std::vector<Array> a = args(chain_U(), none(), chain_W(), none(), none(), row(settings()));
         a.push_back(scalar(1));
         return a;
     },
     "multiscale_run:progress", "progress must be [] or a function handle"},
    {"seven outputs", 7,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row(settings())); },
     "multiscale_run:nargout", "must have at most 6 outputs"},
    {"U sparse", 1,
     [] { return args(sparse_empty(4, 2), none(), chain_W(), none(), none(), row(settings())); },
     "multiscale_run:U", "U must be a real full double N-by-L matrix"},
    {"U with NaN", 1,
     [] { return args(full(4, 2, {0, 0, 2, kNaN, 1, 1, 0, 0}), none(), chain_W(), none(), none(), row(settings())); },
     "multiscale_run:U", "U must hold no NaN and no -Inf, and a cost below +Inf at every node"},
    {"V not L-by-L", 1,
     [] { return args(chain_U(), full(3, 3, {}), chain_W(), none(), none(), row(settings())); },
     "multiscale_run:V", "V must be [] or a real full double L-by-L matrix"},
    {"V not symmetric", 1,
     [] { return args(chain_U(), full(2, 2, {0, 1, 2, 0}), chain_W(), none(), none(), row(settings())); },
     "multiscale_run:V", "V must be finite and symmetric"},
    {"W of another size", 1,
     [] { return args(chain_U(), none(), sparse_empty(3, 3), none(), none(), row(settings())); },
     "multiscale_run:W", "W must be a real sparse double N-by-N matrix"},
    {"W not symmetric", 1,
     [] { return args(chain_U(), none(), sparse_from_dense(4, 4, {0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0}),
                      none(), none(), row(settings())); },
     "multiscale_run:W", "W must be finite, non-negative and symmetric, its rows ascending"},
    {"init of three", 1,
     [] { return args(chain_U(), none(), chain_W(), column({1, 1, 1}), none(), row(settings())); },
     "multiscale_run:init", "init must be [] or a real full double array of N labels"},
    {"init label 3", 1,
     [] { return args(chain_U(), none(), chain_W(), column({1, 1, 3, 1}), none(), row(settings())); },
     "multiscale_run:init", "init must hold whole labels from 1 to L"},
    {"ICM without init", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row(settings(1))); },
     "multiscale_run:init", "ICM needs N starting labels"},
    {"order repeats a node", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), row({1, 2, 2, 4}), row(settings(0, 2))); },
     "multiscale_run:order", "order must be a permutation of 1 to N"},
    {"given order missing", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row(settings(0, 2))); },
     "multiscale_run:order", "a given order needs N node numbers"},
    {"settings short", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row({0, 0.3})); }, kSettings,
     kSettingsMessage},
    {"beta 1", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row(with(settings(), 1, 1))); },
     kSettings, kSettingsMessage},
    {"seed 2^64", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row(with(settings(), 4, 18446744073709551616.0))); },
     kSettings, kSettingsMessage},
    {"sweeps NaN", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row(with(settings(), 7, kNaN))); },
     kSettings, kSettingsMessage},
    {"resume 2", 1,
     [] {
         std::vector<double> s = settings();
         s.push_back(2);
         return args(chain_U(), none(), chain_W(), none(), none(), row(s));
     },
     kSettings, kSettingsMessage},
    {"cycles 0", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row(with(settings(), 12, 0))); },
     kSettings, kSettingsMessage},
    {"threads 0", 1,
     [] {
         std::vector<double> s = settings();
         s.insert(s.end(), {0, 0, 0});
         return args(chain_U(), none(), chain_W(), none(), none(), row(s));
     },
     kSettings, kSettingsMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases), case_name<ErrorCase>);

}  // namespace
