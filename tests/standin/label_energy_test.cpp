// label_energy through the stand-in host: the energy of hand-worked labellings under Potts
// and a pair-cost matrix, which entries of W it reads, the order of its sums, and the
// argument errors.
#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

struct EnergyCase {
    const char* name;
    Array (*U)();
    Array (*V)();
    Array (*W)();
    Array (*l)();
    double expected;
};

void PrintTo(const EnergyCase& c, std::ostream* os) { *os << c.name; }

// Three nodes, pairs (1,2) and (2,3) of weight 2, stored both ways.
Array chain() { return sparse_from_dense(3, 3, {0, 2, 0, 2, 0, 2, 0, 2, 0}); }
// U one row per node: node 1 prefers label 1, node 2 label 2, node 3 label 1.
Array rows_U() { return full(3, 2, {0, 1, 0, 1, 0, 1}); }
Array columns_U() { return full(2, 3, {0, 1, 1, 0, 0, 1}); }
// Not symmetric, so that the orientation shows: V(a, b) with a the label of the lower node.
Array skew_V() { return full(2, 2, {5, 3, 1, 7}); }
Array none() { return full(0, 0, {}); }

const EnergyCase kEnergyCases[] = {
    {"Potts, one label everywhere", rows_U, none, chain, [] { return column({1, 1, 1}); }, 1},
    {"Potts, two cuts", rows_U, none, chain, [] { return row({1, 2, 1}); }, 4},
    // Any double with no element is Potts, of whatever shape.
    {"Potts, V empty of three dimensions", rows_U, [] { return full_nd({0, 0, 3}, {}); }, chain,
     [] { return row({1, 2, 1}); }, 4},
    {"Potts, V sparse and empty", rows_U, [] { return sparse_empty(0, 0); }, chain,
     [] { return row({1, 2, 1}); }, 4},
    // Pairs: V(1,2) * 2 + V(2,1) * 2 = 2 + 6; the unary costs are 0.
    {"V, orientation", columns_U, skew_V, chain, [] { return column({1, 2, 1}); }, 8},
    // The diagonal of V counts: 1 + 2 * 5 + 2 * 5.
    {"V, diagonal", columns_U, skew_V, chain, [] { return column({1, 1, 1}); }, 21},
    // Only the entries above the diagonal are read: the lower (2,1) = 9 and the diagonal
    // (1,1) = 5 add nothing, the upper (1,2) = 4 is the one pair.
    {"upper triangle only",
     [] { return full(2, 2, {0, 0, 0, 0}); }, none,
     [] { return sparse(2, 2, {0, 2, 3}, {0, 1, 0}, {5, 9, 4}); },
     [] { return column({1, 2}); }, 4},
    {"lower triangle alone is no pair",
     [] { return full(2, 2, {0, 0, 0, 0}); }, none,
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {9}); }, [] { return column({1, 2}); }, 0},
    // Unary costs added in node order: 2^53 first swallows each 1; last, it does not.
    {"unary sum in node order, big first",
     [] { return full(3, 1, {kTwoTo53, 1, 1}); }, none, [] { return sparse_empty(3, 3); },
     [] { return column({1, 1, 1}); }, kTwoTo53},
    {"unary sum in node order, big last",
     [] { return full(3, 1, {1, 1, kTwoTo53}); }, none, [] { return sparse_empty(3, 3); },
     [] { return column({1, 1, 1}); }, kTwoTo53 + 2},
    // The two sums are made apart and added last: unary 2^53, pairs 1 + 1 = 2 (one running
    // sum would lose each 1).
    {"unary and pair sums added last",
     [] { return full(3, 2, {kTwoTo53, 0, 0, 0, 0, 0}); }, none,
     [] { return sparse_from_dense(3, 3, {0, 1, 0, 1, 0, 1, 0, 1, 0}); },
     [] { return column({1, 2, 1}); }, kTwoTo53 + 2},
    {"no nodes", [] { return full(0, 3, {}); }, none, [] { return sparse_empty(0, 0); },
     [] { return full(0, 1, {}); }, 0},
    {"labels of any shape", rows_U, none, chain, [] { return full_nd({1, 1, 3}, {1, 2, 2}); }, 3},
};

class Energy : public ::testing::TestWithParam<EnergyCase> {};

TEST_P(Energy, OfTheLabelling) {
    const EnergyCase& c = GetParam();
    const Array U = c.U(), V = c.V(), W = c.W(), l = c.l();
    const CallResult r = call(1, {U.get(), V.get(), W.get(), l.get()});
    ASSERT_TRUE(succeeded(r));
    const mxArray* e = r.outputs[0].get();
    ASSERT_FALSE(mxIsSparse(e));
    ASSERT_EQ(mxGetClassID(e), mxDOUBLE_CLASS);
    ASSERT_EQ(mxGetM(e), 1u);
    ASSERT_EQ(mxGetN(e), 1u);
    EXPECT_TRUE(same_bits(elements(e), {c.expected}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Energy, ::testing::ValuesIn(kEnergyCases), case_name<EnergyCase>);

// --- Errors --------------------------------------------------------------------------------

// A valid Potts call on the chain, with one argument replaced.
std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(rows_U());
    args.push_back(none());
    args.push_back(chain());
    args.push_back(column({1, 2, 1}));
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kSize = "label_energy:size";
const char* const kSizeMessage = "U must be N-by-L when V is [], else L-by-N with V L-by-L";
const char* const kRange = "label_energy:labelRange";
const char* const kRangeMessage = "l must hold whole labels from 1 to L";
const char* const kL = "label_energy:l";
const char* const kLMessage = "l must be a real full double array of N labels";

const ErrorCase kErrorCases[] = {
    {"three arguments", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     "label_energy:nargin", "must have 4 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, "label_energy:nargout",
     "must have exactly 1 output"},
    {"U sparse", 1, [] { return valid(0, sparse_empty(3, 2)); }, "label_energy:U",
     "U must be a real full double matrix"},
    {"U complex", 1, [] { return valid(0, complex_full(3, 2)); }, "label_energy:U",
     "U must be a real full double matrix"},
    {"U 3-d", 1, [] { return valid(0, full_nd({3, 2, 2}, {})); }, "label_energy:U",
     "U must be a real full double matrix"},
    {"V a cell", 1, [] { return valid(1, cell()); }, "label_energy:V",
     "V must be [] or a real full double matrix"},
    {"V 3-d with elements", 1, [] { return valid(1, full_nd({2, 2, 2}, {})); }, "label_energy:V",
     "V must be [] or a real full double matrix"},
    {"V empty int32", 1, [] { return valid(1, numeric(mxINT32_CLASS, 0, 0)); }, "label_energy:V",
     "V must be [] or a real full double matrix"},
    {"W full", 1, [] { return valid(2, full(3, 3, {})); }, "label_energy:W",
     "W must be a real sparse double square matrix"},
    {"W not square", 1, [] { return valid(2, sparse_empty(3, 4)); }, "label_energy:W",
     "W must be a real sparse double square matrix"},
    {"U rows not N", 1, [] { return valid(0, full(4, 2, {})); }, kSize, kSizeMessage},
    // With V given, U must be L-by-N: the Potts layout is refused.
    {"V with U N-by-L", 1, [] { auto a = valid(1, full(2, 2, {})); return a; }, kSize,
     kSizeMessage},
    {"V not L-by-L", 1,
     [] { auto a = valid(0, columns_U()); a[1] = full(2, 3, {}); return a; }, kSize, kSizeMessage},
    {"l short", 1, [] { return valid(3, column({1, 2})); }, kL, kLMessage},
    {"l int32", 1, [] { return valid(3, numeric(mxINT32_CLASS, 3, 1)); }, kL, kLMessage},
    {"label 0", 1, [] { return valid(3, column({1, 0, 1})); }, kRange, kRangeMessage},
    {"label L + 1", 1, [] { return valid(3, column({1, 3, 1})); }, kRange, kRangeMessage},
    {"label 1.5", 1, [] { return valid(3, column({1, 1.5, 1})); }, kRange, kRangeMessage},
    {"label NaN", 1, [] { return valid(3, column({1, kNaN, 1})); }, kRange, kRangeMessage},
    {"label Inf", 1, [] { return valid(3, column({1, kInf, 1})); }, kRange, kRangeMessage},
    {"no labels at all", 1,
     [] { auto a = valid(0, full(3, 0, {})); return a; }, kRange, kRangeMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array a = cell(), b = structure(), c = function_handle(), d = cell();
    EXPECT_TRUE(did_nothing(call(0, {a.get(), b.get(), c.get(), d.get()})));
}

}  // namespace
