// uniform_label_sweep through the stand-in host: the sweep's results bit for bit, the
// argument errors with their identifiers and messages, and the call protocol.
#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// Nodes and rows below are counted from 1, as the host counts them. U is N by L (one row
// per node), given column-major.
struct SweepCase {
    const char* name;
    Array (*unary)();
    Array (*weights)();
    Array (*labels)();
    std::vector<double> expected;
};

const SweepCase kSweepCases[] = {
    {"no nodes", [] { return full(0, 2, {}); }, [] { return sparse_empty(0, 0); },
     [] { return full(0, 0, {}); }, {}},
    // Rows (3, 1), (0, 2), (5, 5); node 3 stores only a diagonal entry. Each takes its least
    // cost, the lowest on a tie; a wrong stride through U would mix rows.
    {"no neighbours, diagonal only", [] { return full(3, 2, {3, 0, 5, 1, 2, 5}); },
     [] { return sparse(3, 3, {0, 0, 0, 1}, {2}, {100}); }, [] { return column({2, 2, 2}); },
     {2, 1, 1}},
    // Entry (2,1) = 5 only: node 1 feels node 2 (label 2), node 2 feels nobody.
    {"non-symmetric W", [] { return full(2, 2, {0, 0, 1, 1}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {5}); }, [] { return column({1, 2}); }, {2, 1}},
    // Node 1 moves to label 2 and node 2 sees that new label (from l alone: 2, 1).
    {"in place", [] { return full(2, 2, {1, 0, 0, 0.5}); },
     [] { return sparse(2, 2, {0, 1, 2}, {1, 0}, {0.8, 0.8}); }, [] { return column({1, 1}); },
     {2, 2}},
    // Node 1: costs (0.5, 0), neighbour 2 with weight 1. Labels that name no label count for
    // nothing, leaving label 2; a label counted as 1 would give label 1.
    {"neighbour label 0", [] { return full(2, 2, {0.5, 0, 0, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, 0}); }, {2, 1}},
    {"neighbour label negative", [] { return full(2, 2, {0.5, 0, 0, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, -3}); }, {2, 1}},
    {"neighbour label NaN", [] { return full(2, 2, {0.5, 0, 0, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, kNaN}); }, {2, 1}},
    {"neighbour label 0.9", [] { return full(2, 2, {0.5, 0, 0, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, 0.9}); }, {2, 1}},
    // Labels past L (L = 2): passed over like the labels below 1.
    {"neighbour label L+1", [] { return full(2, 2, {0, 0, 0.5, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, 3}); }, {1, 1}},
    {"neighbour label +Inf", [] { return full(2, 2, {0, 0, 0.5, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, kInf}); }, {1, 1}},
    {"neighbour label 1e300", [] { return full(2, 2, {0, 0, 0.5, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, 1e300}); }, {1, 1}},
    // Node 1: costs (0, 0.5); a neighbour counted as label 2 lowers label 2 to -0.5.
    {"neighbour label 2.9 acts as 2", [] { return full(2, 2, {0, 0, 0.5, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, 2.9}); }, {2, 1}},
    {"neighbour label between L and L+1 acts as L", [] { return full(2, 2, {0, 0, 0.5, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }, [] { return column({1, 2.5}); }, {2, 1}},
    // A negative weight raises its neighbour's label: (0, 0.5) becomes (1, 0.5).
    {"negative weight", [] { return full(2, 2, {0, 0, 0.5, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {-1}); }, [] { return column({1, 1}); }, {2, 1}},
    {"stored zero weight", [] { return full(2, 2, {0.5, 0, 0.5, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {0}); }, [] { return column({2, 2}); }, {1, 1}},
    {"NaN cost of label 1 keeps label 1", [] { return full(1, 2, {kNaN, 0}); },
     [] { return sparse_empty(1, 1); }, [] { return column({2}); }, {1}},
    {"NaN cost of another label is never chosen", [] { return full(1, 3, {0, kNaN, -1}); },
     [] { return sparse_empty(1, 1); }, [] { return column({1}); }, {3}},
    {"tie goes to the lower label", [] { return full(1, 2, {1, 1}); },
     [] { return sparse_empty(1, 1); }, [] { return column({2}); }, {1}},
    // Node 1, label 1 costs 1, less 2^53 (node 2), less -2^53 (node 3), in storage order:
    // exactly 1, above label 2's 0.5. Subtracting in the other order gives 0, and label 1.
    {"weights subtracted in storage order", [] { return full(3, 2, {1, 0, 0, 0.5, 0, 0}); },
     [] { return sparse(3, 3, {0, 2, 2, 2}, {1, 2}, {kTwoTo53, -kTwoTo53}); },
     [] { return column({1, 1, 1}); }, {2, 1, 1}},
    {"l as a row", [] { return full(2, 2, {1, 0, 0, 0.5}); },
     [] { return sparse(2, 2, {0, 1, 2}, {1, 0}, {0.8, 0.8}); }, [] { return row({1, 1}); },
     {2, 2}},
    {"l as a 2-by-2 array", [] { return full(4, 2, {0, 0, 0, 0, 1, 1, 1, 1}); },
     [] { return sparse_empty(4, 4); }, [] { return full(2, 2, {2, 2, 2, 2}); }, {1, 1, 1, 1}},
    // L = 0: every node takes label 1 and no cost is read.
    {"no labels", [] { return full(2, 0, {}); },
     [] { return sparse(2, 2, {0, 1, 2}, {1, 0}, {1, 1}); }, [] { return column({1, 5}); },
     {1, 1}},
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class Sweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(Sweep, GivesTheLabelsBitForBit) {
    const SweepCase& c = GetParam();
    const Array U = c.unary(), W = c.weights(), l = c.labels();
    const CallResult r = call(1, {U.get(), W.get(), l.get()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_TRUE(is_label_column(r.outputs[0].get(), c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Sweep, ::testing::ValuesIn(kSweepCases),
                         case_name<SweepCase>);

// --- Errors --------------------------------------------------------------------------------

// A valid call on two nodes and two labels, with one argument replaced.
std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(full(2, 2, {1, 0, 0, 0.5}));
    args.push_back(sparse(2, 2, {0, 1, 2}, {1, 0}, {0.8, 0.8}));
    args.push_back(column({1, 1}));
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kInputs = "uniform_label_sweep:line_74";
const char* const kOutputs = "uniform_label_sweep:line_78";
const char* const kU = "uniform_label_sweep:line_83";
const char* const kW = "uniform_label_sweep:line_86";
const char* const kL = "uniform_label_sweep:line_89";
const char* const kSize = "uniform_label_sweep:line_99";
const char* const kUMessage = "U must be real full double matrix";
const char* const kWMessage = "W must be real sparse matrix";
const char* const kLMessage = "l must be real full double vector";
const char* const kSizeMessage = "matrix - vector dimensions mismatch";

const ErrorCase kErrorCases[] = {
    {"two arguments", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; }, kInputs,
     "must have 3 inputs"},
    {"four arguments", 1, [] { auto a = valid(-1, {}); a.push_back(scalar(1)); return a; },
     kInputs, "must have 3 inputs"},
    {"two arguments, no output", 0, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     kInputs, "must have 3 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, kOutputs, "must have exactly 1 output"},
    {"U sparse", 1, [] { return valid(0, sparse_from_dense(2, 2, {1, 0, 0, 1})); }, kU, kUMessage},
    {"U complex", 1, [] { return valid(0, complex_full(2, 2)); }, kU, kUMessage},
    {"U single", 1, [] { return valid(0, numeric(mxSINGLE_CLASS, 2, 2)); }, kU, kUMessage},
    {"U N by L by 2", 1, [] { return valid(0, full_nd({2, 2, 2}, {})); }, kU, kUMessage},
    {"U a cell", 1, [] { return valid(0, cell()); }, kU, kUMessage},
    {"W full", 1, [] { return valid(1, full(2, 2, {0, 1, 1, 0})); }, kW, kWMessage},
    {"W complex", 1, [] { return valid(1, complex_sparse(2, 2)); }, kW, kWMessage},
    {"W sparse logical", 1, [] { return valid(1, sparse_logical(2, 2)); }, kW, kWMessage},
    {"l sparse", 1, [] { return valid(2, sparse_from_dense(2, 1, {1, 1})); }, kL, kLMessage},
    {"l complex", 1, [] { return valid(2, complex_full(2, 1)); }, kL, kLMessage},
    {"l int32", 1, [] { return valid(2, numeric(mxINT32_CLASS, 2, 1)); }, kL, kLMessage},
    {"U has N+1 rows", 1, [] { return valid(0, full(3, 2, {})); }, kSize, kSizeMessage},
    {"l has N-1 elements", 1, [] { return valid(2, column({1})); }, kSize, kSizeMessage},
    {"W has more columns than rows", 1,
     [] { return valid(1, sparse_empty(2, 3)); }, kSize, kSizeMessage},
    // The first failing test wins: U is tested before W, W before l, types before sizes.
    {"U and W both wrong", 1,
     [] { auto a = valid(0, cell()); a[1] = full(2, 2, {}); return a; }, kU, kUMessage},
    {"W and l both wrong", 1,
     [] { auto a = valid(1, full(2, 2, {})); a[2] = cell(); return a; }, kW, kWMessage},
    {"l wrong and sizes wrong", 1,
     [] { auto a = valid(2, sparse_from_dense(3, 1, {1, 1, 1})); a[0] = full(5, 1, {}); return a; },
     kL, kLMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array notU = cell(), notW = function_handle(), notL = structure();
    const CallResult r = call(0, {notU.get(), notW.get(), notL.get()});
    EXPECT_TRUE(did_nothing(r));
    ASSERT_EQ(r.outputs.size(), 0u);
}

}  // namespace
