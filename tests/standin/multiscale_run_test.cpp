// multiscale_run through the stand-in host: a hand-worked run and its records, ICM alone,
// the shapes of the results, a call with no output, and the argument errors (each raised
// before any result is created).
#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// The settings in their order: mode, beta, maxD, order, seed, minNodes, maxLevels, sweeps,
// firstSweeps, downSweeps, upSweeps, lastSweeps, cycles, minGain, trace, verbose, threads.
std::vector<double> settings(double mode = 0, double order = 1, double trace = 0) {
    return {mode, 0.3, 1, order, 0, 0, 30, 50, 50, 0, 50, 50, 4, 0, trace, 0, 1};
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
    EXPECT_TRUE(same_bits(elements(r.outputs[1].get()), {1, 1, 1}));  // one cycle gains nothing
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

// A 20-by-20 grid of weight 1 with costs that ask for a few levels and cycles: the run asks
// the host about an interrupt throughout, and ends on a yes with multiscale_run:interrupted
// (what it made freed: the sanitizer builds check that nothing leaks).
TEST(MultiscaleRun, AnInterruptEndsTheRun) {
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
    const Array U = full(n, 2, u), V = none(), W = sparse_from_dense(n, n, w), init = none();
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
const char* const kSettingsMessage = "settings must be a real full double array of 17 valid settings";

const ErrorCase kErrorCases[] = {
    {"five arguments", 1, [] { return std::vector<Array>(5); }, "multiscale_run:nargin",
     "must have 6 inputs"},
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
    {"cycles 0", 1,
     [] { return args(chain_U(), none(), chain_W(), none(), none(), row(with(settings(), 12, 0))); },
     kSettings, kSettingsMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases), case_name<ErrorCase>);

}  // namespace
