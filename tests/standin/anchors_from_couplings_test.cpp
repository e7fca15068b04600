// anchors_from_couplings through the stand-in host: the choice equals SelectAnchors on
// anchor_couplings' matrix (both modules loaded beside this one), on hand-worked cases and
// random problems; and the argument errors.
#include <random>
#include <string>

#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// An empty l means no labels, so no coupling is dropped for joining different ones.
Array none() { return full(0, 0, {}); }

// The two routines whose composition this one replaces, from the same folder.
std::string beside(const char* name) {
    // Keeps the path up to and including its last slash, so "/b/x.mexa64" gives "/b/" before the
    // name is added. Without a slash rfind returns npos, npos + 1 wraps to 0, and the bare file
    // name is left.
    const std::string self = MSLABEL_MODULE;
    return self.substr(0, self.rfind('/') + 1) + name + ".mexa64";
}

// Reads the logical data directly, so the array must be full and logical. The shape is lost here;
// a test that cares about it must check it separately.
std::vector<bool> marks(const mxArray* a) {
    std::vector<bool> v;
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) v.push_back(mxGetLogicals(a)[i]);
    return v;
}

// SelectAnchors(anchor_couplings(W, l), ord, beta).
std::vector<bool> composed(const mxArray* W, const mxArray* l, const mxArray* ord,
                           const mxArray* beta) {
    // Static, so that each module is loaded once, on the first call, and not again in each of the
    // 300 random trials.
    static const standin::Module couplings(beside("anchor_couplings"));
    static const standin::Module select(beside("SelectAnchors"));
    const CallResult nC = couplings.call(1, {W, l});
    // EXPECT and not ASSERT: ASSERT leaves with a plain return, which does not compile in a
    // function that returns a value.
    EXPECT_TRUE(succeeded(nC));
    const CallResult a = select.call(1, {nC.outputs[0].get(), ord, beta});
    EXPECT_TRUE(succeeded(a));
    return marks(a.outputs[0].get());
}

// Pairs (1,2) = 2 and (2,3) = 6 (from 1), both ways: degrees 2, 8, 6; node 1 taken first
// adds 2/8 to node 2, which beta 0.3 then takes, adding 1 to nodes 1 and 3.
Array chain() { return sparse_from_dense(3, 3, {0, 2, 0, 2, 0, 6, 0, 6, 0}); }

TEST(Choice, HandWorked) {
    // 0.3 lies between node 2's two quotients, 2/8 = 0.25 and 6/8 = 0.75, so the order of the
    // visits decides whether node 2 is taken.
    const Array W = chain(), beta = scalar(0.3);
    const Array ord = row({1, 2, 3}), ord2 = row({3, 2, 1}), l = column({1, 1, 2});
    const Array n = none();
    const CallResult r = call(1, {W.get(), n.get(), ord.get(), beta.get()});
    ASSERT_TRUE(succeeded(r));
    // The result must be a row; the marks compared below no longer show that.
    EXPECT_EQ(mxGetM(r.outputs[0].get()), 1u);
    // Node 3 is refused because node 2, once taken, has added 1 to it, which is above 0.3.
    EXPECT_EQ(marks(r.outputs[0].get()), (std::vector<bool>{true, true, false}));
    // Node 3 first: it adds 6/8 to node 2, which is refused; node 1 is free.
    const CallResult r2 = call(1, {W.get(), n.get(), ord2.get(), beta.get()});
    ASSERT_TRUE(succeeded(r2));
    EXPECT_EQ(marks(r2.outputs[0].get()), (std::vector<bool>{true, false, true}));
    // Labels 1 1 2: node 3 has no coupling left, and node 2 gets 1 from node 1.
    const CallResult r3 = call(1, {W.get(), l.get(), ord.get(), beta.get()});
    ASSERT_TRUE(succeeded(r3));
    // With the coupling 6 to node 3 left out, node 2's degree falls from 8 to 2. Its quotient for
    // node 1 becomes 2/2 = 1 instead of 2/8, so the node that was taken in the first call is
    // refused here.
    EXPECT_EQ(marks(r3.outputs[0].get()), (std::vector<bool>{true, false, true}));
}

// Random couplings with ties, zeros, negative and NaN weights, diagonals, labels, orders
// with repeats and fractions, and thresholds at the quotients.
TEST(Choice, EqualsSelectAnchorsOnAnchorCouplings) {
    // The seed is fixed, so a rerun draws the same problems and the trial number in a failure
    // message identifies one of them.
    std::mt19937_64 rng(7);
    for (int trial = 0; trial < 300; ++trial) {
        const mwSize n = 1 + rng() % 12;
        std::vector<double> dense(n * n, 0.0);
        for (mwSize j = 0; j < n; ++j) {
            // Draws the upper triangle with the diagonal and mirrors each weight, which keeps W
            // symmetric. About two thirds of the pairs are skipped and stay 0.
            for (mwSize i = 0; i <= j; ++i) {
                if (rng() % 3 != 0) continue;
                const double pick[] = {1, 2, 3, 0.5, 0, -1, kNaN};
                const double w = pick[rng() % 7];
                dense[i + j * n] = w;
                dense[j + i * n] = w;
            }
        }
        const Array W = sparse_from_dense(n, n, dense);
        std::vector<double> labels(n), order(n);
        for (mwSize i = 0; i < n; ++i) {
            labels[i] = static_cast<double>(1 + rng() % 2);
            // Each position is drawn independently, so some nodes can come twice and others not at
            // all. The added 0.5 can reach n + 0.5, which the call must still accept, whereas N +
            // 1 is an error in the table below.
            order[i] = static_cast<double>(1 + rng() % n) + (rng() % 4 == 0 ? 0.5 : 0.0);
        }
        // Odd trials pass labels and even ones [], so both forms of l get half of the trials.
        const Array l = trial % 2 ? column(labels) : none(), ord = row(order);
        // Several of these can equal a quotient exactly: weights 1 and 3 in a row give 0.25 and
        // 0.75. That shows whether both sides treat equality with beta alike. NaN must be accepted
        // too, as the call has to succeed with it.
        const double betas[] = {0.25, 0.3, 0.5, 1.0 / 3, 0.75, kNaN};
        const Array beta = scalar(betas[rng() % 6]);
        const CallResult r = call(1, {W.get(), l.get(), ord.get(), beta.get()});
        ASSERT_TRUE(succeeded(r));
        EXPECT_EQ(marks(r.outputs[0].get()), composed(W.get(), l.get(), ord.get(), beta.get()))
            << "trial " << trial;
    }
}

// --- Errors --------------------------------------------------------------------------------

std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(chain());
    args.push_back(none());
    args.push_back(row({1, 2, 3}));
    args.push_back(scalar(0.3));
    // Positions from 0 are W, l, ord, beta; -1 leaves the valid call as it is.
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kOrdRange = "anchors_from_couplings:ordRange";
const char* const kOrdRangeMessage = "ord must hold node numbers from 1 to N";
const char* const kBetaRange = "anchors_from_couplings:betaRange";
const char* const kBetaRangeMessage = "beta must be in the range (0,1)";
const char* const kBeta = "anchors_from_couplings:beta";
const char* const kBetaMessage = "beta must be a real scalar";

// N is 3 here, so 4 is the first whole number above ord's range. 0.5 is refused for being below 1,
// not for its fraction. In the last row ord holds a 0 and beta is 2, and the error must be beta's:
// its range is tested before ord's elements.
const ErrorCase kErrorCases[] = {
    {"three arguments", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     "anchors_from_couplings:nargin", "must have 4 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, "anchors_from_couplings:nargout",
     "must have exactly 1 output"},
    {"W full", 1, [] { return valid(0, full(3, 3, {})); }, "anchors_from_couplings:W",
     "W must be a real sparse double square matrix"},
    {"l short", 1, [] { return valid(1, column({1, 2})); }, "anchors_from_couplings:l",
     "l must be [] or a real full double array of N labels"},
    {"ord short", 1, [] { return valid(2, row({1, 2})); }, "anchors_from_couplings:ord",
     "ord must be a real full double array of N elements"},
    {"ord int32", 1, [] { return valid(2, numeric(mxINT32_CLASS, 1, 3)); },
     "anchors_from_couplings:ord", "ord must be a real full double array of N elements"},
    {"beta of two", 1, [] { return valid(3, row({0.3, 0.3})); }, kBeta, kBetaMessage},
    {"beta a cell", 1, [] { return valid(3, cell()); }, kBeta, kBetaMessage},
    {"beta complex", 1, [] { return valid(3, complex_full(1, 1)); }, kBeta, kBetaMessage},
    {"beta 0", 1, [] { return valid(3, scalar(0)); }, kBetaRange, kBetaRangeMessage},
    {"beta 1", 1, [] { return valid(3, scalar(1)); }, kBetaRange, kBetaRangeMessage},
    {"beta -Inf", 1, [] { return valid(3, scalar(-kInf)); }, kBetaRange, kBetaRangeMessage},
    {"ord 0", 1, [] { return valid(2, row({1, 0, 3})); }, kOrdRange, kOrdRangeMessage},
    {"ord N + 1", 1, [] { return valid(2, row({1, 4, 3})); }, kOrdRange, kOrdRangeMessage},
    {"ord NaN", 1, [] { return valid(2, row({1, kNaN, 3})); }, kOrdRange, kOrdRangeMessage},
    {"ord 0.5", 1, [] { return valid(2, row({1, 0.5, 3})); }, kOrdRange, kOrdRangeMessage},
    {"beta before ord's elements", 1,
     [] { auto a = valid(2, row({0, 2, 3})); a[3] = scalar(2); return a; }, kBetaRange,
     kBetaRangeMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

// Each argument has a type that the tests of a normal call would refuse, so doing nothing shows
// that the output count is looked at first.
TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array a = cell(), b = structure(), c = cell(), d = cell();
    EXPECT_TRUE(did_nothing(call(0, {a.get(), b.get(), c.get(), d.get()})));
}

}  // namespace
