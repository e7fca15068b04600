// SelectAnchors through the stand-in host: the anchors chosen for given weights, orders and
// thresholds, the argument errors with their identifiers and messages, and the call protocol.
#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// Nodes are counted from 1, as the host counts them; entry (r, p) of nC is the weight that
// taking node p adds to node r's sum.
struct SelectCase {
    const char* name;
    Array (*weights)();
    Array (*order)();
    Array (*beta)();
    std::vector<bool> expected;
};

constexpr double kJustBelowOne = 0.99999999999999989;  // the largest double below 1
constexpr double kSmallest = 4.9406564584124654e-324;  // the smallest positive double

// (1,2) = (2,1) = 0.6, (2,3) = (3,2) = 0.3.
Array chain() { return sparse_from_dense(3, 3, {0, 0.6, 0, 0.6, 0, 0.3, 0, 0.3, 0}); }
// Only (2,1) = x.
Array only_2_1(double x) { return sparse(2, 2, {0, 1, 1}, {1}, {x}); }

const SelectCase kSelectCases[] = {
    {"no nodes", [] { return sparse_empty(0, 0); }, [] { return full(0, 0, {}); },
     [] { return scalar(0.5); }, {}},
    // Node 1 is taken and pushes node 2 over beta; node 3 is untouched.
    {"visiting order 1 2 3", chain, [] { return row({1, 2, 3}); }, [] { return scalar(0.5); },
     {true, false, true}},
    // Node 2 first: node 1 gets 0.6 (refused), node 3 gets 0.3 (taken).
    {"visiting order 2 1 3", chain, [] { return row({2, 1, 3}); }, [] { return scalar(0.5); },
     {false, true, true}},
    {"a sum equal to beta is taken", [] { return only_2_1(0.5); }, [] { return row({1, 2}); },
     [] { return scalar(0.5); }, {true, true}},
    // The weight tested for node 2 after node 1 is (2,1); taking node 2 first adds its empty
    // column, so node 1 is still free. Reading rows for columns inverts both.
    {"orientation: node 1 first", [] { return only_2_1(0.9); }, [] { return row({1, 2}); },
     [] { return scalar(0.5); }, {true, false}},
    {"orientation: node 2 first", [] { return only_2_1(0.9); }, [] { return row({2, 1}); },
     [] { return scalar(0.5); }, {true, true}},
    // (1,1) = 0.2, (3,1) = 0.3: node 1 is taken twice, so node 3's sum reaches 0.6 and it is
    // refused; adding the column once would take node 3.
    {"a node taken twice adds its column twice",
     [] { return sparse(3, 3, {0, 2, 2, 2}, {0, 2}, {0.2, 0.3}); },
     [] { return row({1, 1, 3}); }, [] { return scalar(0.5); }, {true, false, false}},
    // (1,1) = 0.3, (2,1) = 0.3: taken at both visits; node 2, never named, stays false.
    {"a node never named stays false", [] { return sparse(2, 2, {0, 2, 2}, {0, 1}, {0.3, 0.3}); },
     [] { return row({1, 1}); }, [] { return scalar(0.5); }, {true, false}},
    // (1,1) = 0.9, (3,1) = 0.3: node 1's own diagonal refuses it at the second visit, so its
    // column is not added again and node 3 (0.3) is taken; the mark of node 1 stays.
    {"the diagonal refuses a revisit, which keeps the mark",
     [] { return sparse(3, 3, {0, 2, 2, 2}, {0, 2}, {0.9, 0.3}); },
     [] { return row({1, 1, 3}); }, [] { return scalar(0.5); }, {true, false, true}},
    // (3,2) = 0.9: node 2 is refused, so its column must not reach node 3.
    {"a refused node adds nothing",
     [] { return sparse(3, 3, {0, 1, 2, 2}, {1, 2}, {0.9, 0.9}); },
     [] { return row({1, 2, 3}); }, [] { return scalar(0.5); }, {true, false, true}},
    {"negative weight, smallest beta", [] { return only_2_1(-1); }, [] { return row({1, 2}); },
     [] { return scalar(kSmallest); }, {true, true}},
    {"NaN weight, largest beta", [] { return only_2_1(kNaN); }, [] { return row({1, 2}); },
     [] { return scalar(kJustBelowOne); }, {true, false}},
    {"NaN beta takes nothing", chain, [] { return row({1, 2, 3}); }, [] { return scalar(kNaN); },
     {false, false, false}},
    // Nodes 1, 2, 3 each add to node 4: 1, 2^53, -2^53. In the order 1 2 3 node 4's sum is
    // (1 + 2^53) - 2^53 = 0 and it is taken; in the order 1 3 2 it is exactly 1, refused.
    {"sums added in the order of taking: 1 2 3",
     [] { return sparse(4, 4, {0, 1, 2, 3, 3}, {3, 3, 3}, {1, kTwoTo53, -kTwoTo53}); },
     [] { return row({1, 2, 3, 4}); }, [] { return scalar(0.5); }, {true, true, true, true}},
    {"sums added in the order of taking: 1 3 2",
     [] { return sparse(4, 4, {0, 1, 2, 3, 3}, {3, 3, 3}, {1, kTwoTo53, -kTwoTo53}); },
     [] { return row({1, 3, 2, 4}); }, [] { return scalar(0.5); }, {true, true, true, false}},
    // Fractions name their whole part: 1.9 is node 1, 2.2 node 2, and 3.5 (N + 0.5) node 3.
    {"fractional ord", chain, [] { return row({1.9, 2.2, 3.5}); }, [] { return scalar(0.5); },
     {true, false, true}},
    {"ord as a column", chain, [] { return column({2, 1, 3}); }, [] { return scalar(0.5); },
     {false, true, true}},
    // With N = 4 and only (3,2) = 0.9, ord [1 3; 2 4] visited column by column takes node 2
    // before node 3 and refuses node 3; row by row it would take both.
    {"ord of 2 by 2 elements, column by column",
     [] { return sparse(4, 4, {0, 0, 1, 1, 1}, {2}, {0.9}); },
     [] { return full(2, 2, {1, 2, 3, 4}); }, [] { return scalar(0.5); },
     {true, true, false, true}},
    // Only beta's count is tested; its value is the host's reading of its first element.
    {"beta single", chain, [] { return row({1, 2, 3}); },
     [] {
         Array b = numeric(mxSINGLE_CLASS, 1, 1);
         const float x = 0.7f;
         std::memcpy(mxGetData(b.get()), &x, sizeof x);
         return b;
     },
     {true, true, true}},
};

// GoogleTest names a case by its `name` alone; without this it would print the record's raw
// bytes, padding included.
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class Selection : public ::testing::TestWithParam<SelectCase> {};

TEST_P(Selection, MarksTheAnchors) {
    const SelectCase& c = GetParam();
    const Array nC = c.weights(), ord = c.order(), beta = c.beta();
    const CallResult r = call(1, {nC.get(), ord.get(), beta.get()});
    ASSERT_TRUE(succeeded(r));
    const mxArray* result = r.outputs[0].get();
    ASSERT_EQ(mxGetClassID(result), mxLOGICAL_CLASS);
    EXPECT_FALSE(mxIsSparse(result));
    EXPECT_EQ(mxGetNumberOfDimensions(result), 2u);
    EXPECT_EQ(mxGetM(result), 1u);
    ASSERT_EQ(mxGetN(result), c.expected.size());
    const mxLogical* marks = mxGetLogicals(result);
    for (std::size_t p = 0; p < c.expected.size(); ++p) {
        EXPECT_EQ(static_cast<bool>(marks[p]), c.expected[p]) << "node " << p + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Selection, ::testing::ValuesIn(kSelectCases),
                         case_name<SelectCase>);

// --- Errors --------------------------------------------------------------------------------

// A valid call on the three-node chain, with one argument replaced.
std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(chain());
    args.push_back(row({1, 2, 3}));
    args.push_back(scalar(0.5));
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kInputs = "SelectAnchors:line_63";
const char* const kOutputs = "SelectAnchors:line_67";
const char* const kNC = "SelectAnchors:line_71";
const char* const kSquare = "SelectAnchors:line_76";
const char* const kOrd = "SelectAnchors:line_80";
const char* const kBetaCount = "SelectAnchors:line_83";
const char* const kBetaRange = "SelectAnchors:line_87";
const char* const kOrdRange = "SelectAnchors:ordRange";
const char* const kNCMessage = "nC must be a sparse double matrix";
const char* const kSquareMessage = "nC must be a square matrix";
const char* const kOrdMessage = "ord must be a double vector with 3 elements";
const char* const kBetaCountMessage = "beta must be a scalar";
const char* const kBetaRangeMessage = "beta must be in the range (0,1)";
const char* const kOrdRangeMessage = "ord must hold node numbers from 1 to 3";

const ErrorCase kErrorCases[] = {
    {"two arguments", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; }, kInputs,
     "must have 3 inputs"},
    {"four arguments", 1, [] { auto a = valid(-1, {}); a.push_back(scalar(1)); return a; },
     kInputs, "must have 3 inputs"},
    {"two arguments, no output", 0, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     kInputs, "must have 3 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, kOutputs, "must have exactly 1 output"},
    {"nC full", 1, [] { return valid(0, full(3, 3, {})); }, kNC, kNCMessage},
    {"nC complex sparse", 1, [] { return valid(0, complex_sparse(3, 3)); }, kNC, kNCMessage},
    {"nC sparse logical", 1, [] { return valid(0, sparse_logical(3, 3)); }, kNC, kNCMessage},
    {"nC a cell", 1, [] { return valid(0, cell()); }, kNC, kNCMessage},
    {"nC 3 by 4", 1, [] { return valid(0, sparse_empty(3, 4)); }, kSquare, kSquareMessage},
    {"nC 4 by 3", 1, [] { return valid(0, sparse_empty(4, 3)); }, kSquare, kSquareMessage},
    {"ord one element short", 1, [] { return valid(1, row({1, 2})); }, kOrd, kOrdMessage},
    {"ord one element long", 1, [] { return valid(1, row({1, 2, 3, 1})); }, kOrd, kOrdMessage},
    {"ord sparse", 1, [] { return valid(1, sparse_from_dense(1, 3, {1, 2, 3})); }, kOrd,
     kOrdMessage},
    {"ord complex", 1, [] { return valid(1, complex_full(1, 3)); }, kOrd, kOrdMessage},
    {"ord int32", 1, [] { return valid(1, numeric(mxINT32_CLASS, 1, 3)); }, kOrd, kOrdMessage},
    // The count in the message is N, whatever ord's own count.
    {"ord count names N", 1,
     [] { auto a = valid(0, sparse_empty(12, 12)); a[1] = row({1}); return a; }, kOrd,
     "ord must be a double vector with 12 elements"},
    {"beta of two elements", 1, [] { return valid(2, row({0.5, 0.5})); }, kBetaCount,
     kBetaCountMessage},
    {"beta of no element", 1, [] { return valid(2, full(0, 0, {})); }, kBetaCount,
     kBetaCountMessage},
    // The host's own reading of these fails without an identifier; they must not reach it.
    {"beta a cell", 1, [] { return valid(2, cell()); }, kBetaCount, kBetaCountMessage},
    {"beta a struct", 1, [] { return valid(2, structure()); }, kBetaCount, kBetaCountMessage},
    {"beta a function handle", 1, [] { return valid(2, function_handle()); }, kBetaCount,
     kBetaCountMessage},
    {"beta 0", 1, [] { return valid(2, scalar(0.0)); }, kBetaRange, kBetaRangeMessage},
    {"beta minus 0", 1, [] { return valid(2, scalar(-0.0)); }, kBetaRange, kBetaRangeMessage},
    {"beta 1", 1, [] { return valid(2, scalar(1.0)); }, kBetaRange, kBetaRangeMessage},
    {"beta negative", 1, [] { return valid(2, scalar(-0.5)); }, kBetaRange, kBetaRangeMessage},
    {"beta plus Inf", 1, [] { return valid(2, scalar(kInf)); }, kBetaRange, kBetaRangeMessage},
    {"beta minus Inf", 1, [] { return valid(2, scalar(-kInf)); }, kBetaRange, kBetaRangeMessage},
    {"beta logical true", 1, [] { return valid(2, logical_scalar(true)); }, kBetaRange,
     kBetaRangeMessage},
    {"beta char", 1, [] { return valid(2, char_scalar(u'a')); }, kBetaRange, kBetaRangeMessage},
    // 0.5 would truncate to 0, which names no node; N + 0.5 is node N (accepted above).
    {"ord element 0", 1, [] { return valid(1, row({1, 0, 3})); }, kOrdRange, kOrdRangeMessage},
    {"ord element 0.5", 1, [] { return valid(1, row({1, 0.5, 3})); }, kOrdRange,
     kOrdRangeMessage},
    {"ord element minus 1", 1, [] { return valid(1, row({1, -1, 3})); }, kOrdRange, kOrdRangeMessage},
    {"ord element NaN", 1, [] { return valid(1, row({1, 2, kNaN})); }, kOrdRange,
     kOrdRangeMessage},
    {"ord element N plus 1", 1, [] { return valid(1, row({4, 2, 3})); }, kOrdRange, kOrdRangeMessage},
    {"ord element plus Inf", 1, [] { return valid(1, row({1, kInf, 3})); }, kOrdRange,
     kOrdRangeMessage},
    {"ord element minus Inf", 1, [] { return valid(1, row({1, -kInf, 3})); }, kOrdRange,
     kOrdRangeMessage},
    {"ord element 1e300", 1, [] { return valid(1, row({1, 2, 1e300})); }, kOrdRange,
     kOrdRangeMessage},
    // The first failing test wins, in the order nC, its shape, ord, beta, ord's elements.
    {"nC and ord both wrong", 1, [] { auto a = valid(0, full(3, 3, {})); a[1] = cell(); return a; },
     kNC, kNCMessage},
    {"nC not square and ord wrong", 1,
     [] { auto a = valid(0, sparse_empty(3, 4)); a[1] = cell(); return a; }, kSquare,
     kSquareMessage},
    {"ord and beta both wrong", 1,
     [] { auto a = valid(1, row({1, 2})); a[2] = cell(); return a; }, kOrd, kOrdMessage},
    {"beta count and ord elements both wrong", 1,
     [] { auto a = valid(1, row({0, 2, 3})); a[2] = row({0.5, 0.5}); return a; }, kBetaCount,
     kBetaCountMessage},
    {"beta range and ord elements both wrong", 1,
     [] { auto a = valid(1, row({0, 2, 3})); a[2] = scalar(2); return a; }, kBetaRange,
     kBetaRangeMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array notNC = cell(), notOrd = function_handle(), notBeta = structure();
    const CallResult r = call(0, {notNC.get(), notOrd.get(), notBeta.get()});
    EXPECT_TRUE(did_nothing(r));
    ASSERT_EQ(r.outputs.size(), 0u);
}

}  // namespace
