// matrix_label_sweep through the stand-in host: the sweep's results bit for bit, the
// argument errors with their identifiers and messages, and the call protocol.
#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// Nodes, rows and columns below are counted from 1, as the host counts them. U is L by N
// (one column per node) and V is L by L, both given column-major.
struct SweepCase {
    const char* name;
    Array (*unary)();
    Array (*pair)();
    Array (*weights)();
    Array (*labels)();
    std::vector<double> expected;
};

constexpr double kTwoToMinus27 = 1.0 / 134217728.0;
constexpr double kTwoToMinus55 = 1.0 / 36028797018963968.0;

// V = [0 1; 1 0]: a neighbour's label costs 1 to every other label of the node.
Array potts2() { return full(2, 2, {0, 1, 1, 0}); }
// Entry (2,1) only: node 1 feels node 2 with weight 1, node 2 feels nobody.
Array node2_to_node1() { return sparse(2, 2, {0, 1, 1}, {1}, {1}); }

const SweepCase kSweepCases[] = {
    {"no nodes", [] { return full(2, 0, {}); }, [] { return full(2, 2, {1, 2, 3, 4}); },
     [] { return sparse_empty(0, 0); }, [] { return full(0, 0, {}); }, {}},
    // Columns (3, 1), (0, 2), (5, 5); node 3 stores only a diagonal entry, which would make
    // label 1 cost 105 if it were read. A wrong stride through U would mix columns.
    {"no neighbours, diagonal only", [] { return full(2, 3, {3, 1, 0, 2, 5, 5}); }, potts2,
     [] { return sparse(3, 3, {0, 0, 0, 1}, {2}, {100}); }, [] { return column({2, 2, 2}); },
     {2, 1, 1}},
    // Node 1 feels node 2 (label 2): (0, 1) + 5 * (1, 0) = (5, 1). Node 2 keeps (0, 1).
    {"non-symmetric W", [] { return full(2, 2, {0, 1, 0, 1}); }, potts2,
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {5}); }, [] { return column({1, 2}); }, {2, 1}},
    // V(1,2) = 5 only. Node 1: (0, 1) + 1 * V(:, 2) = (5, 1); the neighbour's label read
    // as V's row would add V(2, :) = (0, 0) and keep label 1.
    {"neighbour label selects V's column", [] { return full(2, 2, {0, 1, 0, 0}); },
     [] { return full(2, 2, {0, 0, 5, 0}); }, node2_to_node1, [] { return column({1, 2}); },
     {2, 1}},
    // Node 1 moves to label 2 (costs (1, 0.8)); node 2 sees that new label: (0.8, 0.5).
    // From the labels of l alone node 2 would stay at label 1.
    {"in place", [] { return full(2, 2, {1, 0, 0, 0.5}); }, potts2,
     [] { return sparse(2, 2, {0, 1, 2}, {1, 0}, {0.8, 0.8}); }, [] { return column({1, 1}); },
     {2, 2}},
    // L = 3, node 1 with neighbour 2 (label 2, weight 1) and neighbour 3 (label 3, weight 2):
    // (0, 0, -0.5) + V(:, 2) + 2 * V(:, 3) = (5, 8, 5.5). V transposed gives (13, 12, 3.5).
    {"two neighbours, three labels", [] { return full(3, 3, {0, 0, -0.5, 1, 0, 1, 1, 1, 0}); },
     [] { return full(3, 3, {0, 3, 5, 1, 0, 6, 2, 4, 0}); },
     [] { return sparse(3, 3, {0, 2, 2, 2}, {1, 2}, {1, 2}); },
     [] { return column({1, 2, 3}); }, {1, 2, 3}},
    // Node 1: costs (0.5, 0). Labels that name no label count for nothing, leaving label 2;
    // a neighbour counted as label 1 would give (0.5, 1) and label 1.
    {"neighbour label 0", [] { return full(2, 2, {0.5, 0, 0, 0}); }, potts2, node2_to_node1,
     [] { return column({1, 0}); }, {2, 1}},
    {"neighbour label negative", [] { return full(2, 2, {0.5, 0, 0, 0}); }, potts2,
     node2_to_node1, [] { return column({1, -3}); }, {2, 1}},
    {"neighbour label NaN", [] { return full(2, 2, {0.5, 0, 0, 0}); }, potts2, node2_to_node1,
     [] { return column({1, kNaN}); }, {2, 1}},
    {"neighbour label 0.9", [] { return full(2, 2, {0.5, 0, 0, 0}); }, potts2, node2_to_node1,
     [] { return column({1, 0.9}); }, {2, 1}},
    // Node 1: costs (0, 0.5). Labels past L = 2 are passed over, leaving label 1; counted as
    // label 2 they would give (1, 0.5) and label 2.
    {"neighbour label L+1", [] { return full(2, 2, {0, 0.5, 0, 0}); }, potts2, node2_to_node1,
     [] { return column({1, 3}); }, {1, 1}},
    {"neighbour label +Inf", [] { return full(2, 2, {0, 0.5, 0, 0}); }, potts2, node2_to_node1,
     [] { return column({1, kInf}); }, {1, 1}},
    {"neighbour label 1e300", [] { return full(2, 2, {0, 0.5, 0, 0}); }, potts2,
     node2_to_node1, [] { return column({1, 1e300}); }, {1, 1}},
    // Fractional labels act as their whole part.
    {"neighbour label 1.9 acts as 1", [] { return full(2, 2, {0.5, 0, 0, 0}); }, potts2,
     node2_to_node1, [] { return column({1, 1.9}); }, {1, 1}},
    {"neighbour label between L and L+1 acts as L", [] { return full(2, 2, {0, 0.5, 0, 0}); },
     potts2, node2_to_node1, [] { return column({1, 2.5}); }, {2, 1}},
    // A negative weight lowers the other label: (0, 0.5) - 1 * (0, 1) = (0, -0.5).
    {"negative weight", [] { return full(2, 2, {0, 0.5, 0, 0}); }, potts2,
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {-1}); }, [] { return column({1, 1}); }, {2, 1}},
    // A stored zero weight is multiplied like any other: 0 * Inf makes label 2's cost NaN,
    // so label 1 is kept; passing over the entry would leave (1, 0.5) and label 2.
    {"stored zero weight times an infinite pair cost", [] { return full(2, 2, {1, 0.5, 0, 0}); },
     [] { return full(2, 2, {0, 0, 0, kInf}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {0}); }, [] { return column({1, 2}); }, {1, 1}},
    {"NaN cost of label 1 keeps label 1", [] { return full(2, 1, {kNaN, 0}); },
     [] { return full(2, 2, {0, 0, 0, 0}); }, [] { return sparse_empty(1, 1); },
     [] { return column({2}); }, {1}},
    {"NaN cost of another label is never chosen", [] { return full(3, 1, {0, kNaN, -1}); },
     [] { return full(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}); }, [] { return sparse_empty(1, 1); },
     [] { return column({1}); }, {3}},
    {"tie goes to the lower label", [] { return full(2, 1, {1, 1}); }, potts2,
     [] { return sparse_empty(1, 1); }, [] { return column({2}); }, {1}},
    // V(1,1) = 1 only. Node 1, label 1: 1, plus 2^53 (node 2), plus -2^53 (node 3), in
    // storage order: 2^53 + 1 rounds to 2^53, so the cost ends at 0, below label 2's 0.5.
    // Adding in the other order gives exactly 1, and label 2.
    {"neighbours added in storage order", [] { return full(2, 3, {1, 0.5, 0, 0, 0, 0}); },
     [] { return full(2, 2, {1, 0, 0, 0}); },
     [] { return sparse(3, 3, {0, 2, 2, 2}, {1, 2}, {kTwoTo53, -kTwoTo53}); },
     [] { return column({1, 1, 1}); }, {1, 1, 1}},
    // Node 1, label 1: (1 + 2^-27) * (1 - 2^-27) = 1 - 2^-54 exactly, which rounds to 1, and
    // 1 + -1 = 0; label 2 costs -2^-55, the least, so node 1 takes label 2. A fused
    // multiply-add keeps -2^-54 for label 1 and would choose label 1.
    {"product rounded before the add",
     [] { return full(2, 2, {-1, -kTwoToMinus55, 0, 1}); },
     [] { return full(2, 2, {1 - kTwoToMinus27, 0, 0, 0}); },
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {1 + kTwoToMinus27}); },
     [] { return column({1, 1}); }, {2, 1}},
    {"l as a row", [] { return full(2, 2, {1, 0, 0, 0.5}); }, potts2,
     [] { return sparse(2, 2, {0, 1, 2}, {1, 0}, {0.8, 0.8}); }, [] { return row({1, 1}); },
     {2, 2}},
    {"l as a 2-by-2 array", [] { return full(2, 4, {1, 0, 1, 0, 1, 0, 1, 0}); }, potts2,
     [] { return sparse_empty(4, 4); }, [] { return full(2, 2, {1, 1, 1, 1}); }, {2, 2, 2, 2}},
    // L = 0 (U with no rows, V 0 by 0): every node takes label 1 and no cost is read.
    {"no labels", [] { return full(0, 2, {}); }, [] { return full(0, 0, {}); },
     [] { return sparse(2, 2, {0, 1, 2}, {1, 0}, {1, 1}); }, [] { return column({1, 5}); },
     {1, 1}},
};

// GoogleTest names a case by its `name` alone; without this it would print the record's raw
// bytes, padding included.
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class Sweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(Sweep, GivesTheLabelsBitForBit) {
    const SweepCase& c = GetParam();
    const Array U = c.unary(), V = c.pair(), W = c.weights(), l = c.labels();
    const CallResult r = call(1, {U.get(), V.get(), W.get(), l.get()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_TRUE(is_label_column(r.outputs[0].get(), c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Sweep, ::testing::ValuesIn(kSweepCases),
                         case_name<SweepCase>);

// --- Errors --------------------------------------------------------------------------------

enum Argument { U_ARG, V_ARG, W_ARG, L_ARG, NONE = -1 };

// A valid call on two nodes and two labels, with one argument replaced.
std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(full(2, 2, {1, 0, 0, 0.5}));
    args.push_back(potts2());
    args.push_back(sparse(2, 2, {0, 1, 2}, {1, 0}, {0.8, 0.8}));
    args.push_back(column({1, 1}));
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kInputs = "matrix_label_sweep:line_79";
const char* const kOutputs = "matrix_label_sweep:line_83";
const char* const kU = "matrix_label_sweep:line_88";
const char* const kV = "matrix_label_sweep:line_93";
const char* const kW = "matrix_label_sweep:line_96";
const char* const kL = "matrix_label_sweep:line_99";
const char* const kSize = "matrix_label_sweep:line_113";
const char* const kUMessage = "U must be real full double matrix";
const char* const kVMessage = "V must be real full double matrix";
const char* const kWMessage = "W must be real sparse matrix";
const char* const kLMessage = "l must be real full double vector";
const char* const kSizeMessage = "matrix - vector dimensions mismatch";

const ErrorCase kErrorCases[] = {
    {"three arguments", 1, [] { auto a = valid(NONE, {}); a.pop_back(); return a; }, kInputs,
     "must have 4 inputs"},
    {"five arguments", 1, [] { auto a = valid(NONE, {}); a.push_back(scalar(1)); return a; },
     kInputs, "must have 4 inputs"},
    {"three arguments, no output", 0,
     [] { auto a = valid(NONE, {}); a.pop_back(); return a; }, kInputs, "must have 4 inputs"},
    {"two outputs", 2, [] { return valid(NONE, {}); }, kOutputs, "must have exactly 1 output"},
    {"U sparse", 1, [] { return valid(U_ARG, sparse_from_dense(2, 2, {1, 0, 0, 1})); }, kU,
     kUMessage},
    {"U complex", 1, [] { return valid(U_ARG, complex_full(2, 2)); }, kU, kUMessage},
    {"U single", 1, [] { return valid(U_ARG, numeric(mxSINGLE_CLASS, 2, 2)); }, kU, kUMessage},
    {"U L by N by 2", 1, [] { return valid(U_ARG, full_nd({2, 2, 2}, {})); }, kU, kUMessage},
    {"U a cell", 1, [] { return valid(U_ARG, cell()); }, kU, kUMessage},
    {"V sparse", 1, [] { return valid(V_ARG, sparse_from_dense(2, 2, {0, 1, 1, 0})); }, kV,
     kVMessage},
    {"V complex", 1, [] { return valid(V_ARG, complex_full(2, 2)); }, kV, kVMessage},
    {"V int32", 1, [] { return valid(V_ARG, numeric(mxINT32_CLASS, 2, 2)); }, kV, kVMessage},
    {"V L by L by 2", 1, [] { return valid(V_ARG, full_nd({2, 2, 2}, {})); }, kV, kVMessage},
    {"W full", 1, [] { return valid(W_ARG, full(2, 2, {0, 1, 1, 0})); }, kW, kWMessage},
    {"W complex", 1, [] { return valid(W_ARG, complex_sparse(2, 2)); }, kW, kWMessage},
    {"W sparse logical", 1, [] { return valid(W_ARG, sparse_logical(2, 2)); }, kW, kWMessage},
    {"l sparse", 1, [] { return valid(L_ARG, sparse_from_dense(2, 1, {1, 1})); }, kL, kLMessage},
    {"l complex", 1, [] { return valid(L_ARG, complex_full(2, 1)); }, kL, kLMessage},
    {"l int32", 1, [] { return valid(L_ARG, numeric(mxINT32_CLASS, 2, 1)); }, kL, kLMessage},
    // Each size test on its own: every other size agrees with N = 2 and L = 2.
    {"W has N+1 rows", 1, [] { return valid(W_ARG, sparse_empty(3, 2)); }, kSize, kSizeMessage},
    {"l has one element too few", 1, [] { return valid(L_ARG, column({1})); }, kSize, kSizeMessage},
    {"l has one element too many", 1, [] { return valid(L_ARG, column({1, 1, 1})); }, kSize,
     kSizeMessage},
    {"U has N+1 columns", 1, [] { return valid(U_ARG, full(2, 3, {})); }, kSize, kSizeMessage},
    {"V has L+1 columns", 1, [] { return valid(V_ARG, full(2, 3, {})); }, kSize, kSizeMessage},
    {"V has L+1 rows", 1, [] { return valid(V_ARG, full(3, 2, {})); }, kSize, kSizeMessage},
    // The first failing test wins: U, V, W, l in turn, types before sizes.
    {"U and V both wrong", 1,
     [] { auto a = valid(U_ARG, cell()); a[V_ARG] = cell(); return a; }, kU, kUMessage},
    {"V and W both wrong", 1,
     [] { auto a = valid(V_ARG, cell()); a[W_ARG] = full(2, 2, {}); return a; }, kV, kVMessage},
    {"W and l both wrong", 1,
     [] { auto a = valid(W_ARG, full(2, 2, {})); a[L_ARG] = cell(); return a; }, kW, kWMessage},
    {"l wrong and sizes wrong", 1,
     [] { auto a = valid(L_ARG, sparse_from_dense(3, 1, {1, 1, 1})); a[U_ARG] = full(5, 1, {});
          return a; },
     kL, kLMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array notU = cell(), notV = scalar(1), notW = function_handle(), notL = structure();
    const CallResult r = call(0, {notU.get(), notV.get(), notW.get(), notL.get()});
    EXPECT_TRUE(did_nothing(r));
    ASSERT_EQ(r.outputs.size(), 0u);
}

}  // namespace
