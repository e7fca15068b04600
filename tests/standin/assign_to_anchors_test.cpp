// assign_to_anchors through the stand-in host: each node's coarse node (the strongest
// coupling to an anchor, the lowest number on a tie), the couplings that count, and the
// argument errors.
#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// The anchors are plain marks that the test turns into a logical array; W and l are made by
// functions when the case runs.
struct AssignCase {
    const char* name;
    Array (*W)();
    std::vector<bool> anchors;
    Array (*l)();
    std::vector<double> expected;
};

void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }

// Stands for l when labels are not to restrict the couplings.
Array none() { return full(0, 0, {}); }

// Gives a 1-by-N row, 1-by-0 for the case without nodes. The marks are copied one at a time
// because vector<bool> packs its elements and has no array of them to copy from.
Array logicals(const std::vector<bool>& marks) {
    Array a(mxCreateLogicalMatrix(1, marks.size()));
    for (std::size_t i = 0; i < marks.size(); ++i) mxGetLogicals(a.get())[i] = marks[i];
    return a;
}

// Node 2 (from 1) coupled to nodes 1 and 3 with weights a and b, stored both ways.
Array middle(double a, double b) {
    return sparse_from_dense(3, 3, {0, a, 0, a, 0, b, 0, b, 0});
}

// Expected values are coarse numbers, counted over the anchors in node order, and 0 means no
// coarse node. In the first row anchors 1 and 3 become 1 and 2, and node 2 joins 2 because its
// weight 2 to node 3 beats 1. In "only anchors count" node 3 is the sole anchor, so it is number
// 1, and node 1 gets 0 since its one coupling leads to node 2.
const AssignCase kAssignCases[] = {
    {"the strongest anchor", [] { return middle(1, 2); }, {true, false, true}, none, {1, 2, 2}},
    {"a tie goes to the lowest number", [] { return middle(2, 2); }, {true, false, true}, none,
     {1, 1, 2}},
    // Node 2's column stored with row 3 before row 1: still the lowest number.
    {"a tie in any storage order",
     [] { return sparse(3, 3, {0, 1, 3, 4}, {1, 2, 0, 1}, {2, 2, 2, 2}); }, {true, false, true},
     none, {1, 1, 2}},
    {"only anchors count", [] { return middle(5, 1); }, {false, false, true}, none, {0, 1, 1}},
    {"anchors keep their own number", [] { return middle(5, 5); }, {true, true, true}, none,
     {1, 2, 3}},
    {"equal labels only", [] { return middle(2, 1); }, {true, false, true},
     [] { return column({1, 2, 2}); }, {1, 2, 2}},
    {"no equal label, no coarse node", [] { return middle(2, 1); }, {true, false, true},
     [] { return row({1, 2, 3}); }, {1, 0, 2}},
    {"weights 0, negative and NaN are no couplings",
     [] { return sparse(3, 3, {0, 0, 3, 3}, {0, 1, 2}, {0, -1, kNaN}); }, {true, false, true},
     none, {1, 0, 2}},
    // A diagonal entry of node 2 with a large weight is not a coupling to itself.
    {"the diagonal is no coupling",
     [] { return sparse(3, 3, {0, 1, 3, 3}, {1, 1, 0}, {1, 9, 1}); }, {false, false, false},
     none, {0, 0, 0}},
    {"no nodes", [] { return sparse_empty(0, 0); }, {}, none, {}},
};

class Assignment : public ::testing::TestWithParam<AssignCase> {};

TEST_P(Assignment, ToTheStrongestAnchor) {
    const AssignCase& c = GetParam();
    // These locals own the arrays and must outlive the call, which sees only their pointers.
    const Array W = c.W(), a = logicals(c.anchors), l = c.l();
    const CallResult r = call(1, {W.get(), a.get(), l.get()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_TRUE(is_label_column(r.outputs[0].get(), c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Assignment, ::testing::ValuesIn(kAssignCases),
                         case_name<AssignCase>);

// --- Errors --------------------------------------------------------------------------------

std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(middle(1, 2));
    args.push_back(logicals({true, false, true}));
    args.push_back(none());
    // Position 0 is W, 1 the anchors, 2 l; -1 replaces nothing.
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kW = "assign_to_anchors:W";
const char* const kWMessage = "W must be a real sparse double square matrix";
const char* const kA = "assign_to_anchors:anchors";
const char* const kAMessage = "anchors must be a full logical array of N elements";
const char* const kL = "assign_to_anchors:l";
const char* const kLMessage = "l must be [] or a real full double array of N labels";

// N is 3 from W. "anchors double" holds the same marks as the valid call, so only its class is
// wrong, and "anchors sparse" has the right number of elements, so only its storage is.
const ErrorCase kErrorCases[] = {
    {"two arguments", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     "assign_to_anchors:nargin", "must have 3 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, "assign_to_anchors:nargout",
     "must have exactly 1 output"},
    {"W full", 1, [] { return valid(0, full(3, 3, {})); }, kW, kWMessage},
    {"W not square", 1, [] { return valid(0, sparse_empty(2, 3)); }, kW, kWMessage},
    {"anchors double", 1, [] { return valid(1, row({1, 0, 1})); }, kA, kAMessage},
    {"anchors short", 1, [] { return valid(1, logicals({true, false})); }, kA, kAMessage},
    {"anchors sparse", 1, [] { return valid(1, sparse_logical(1, 3)); }, kA, kAMessage},
    {"l short", 1, [] { return valid(2, column({1, 1})); }, kL, kLMessage},
    {"l a struct", 1, [] { return valid(2, structure()); }, kL, kLMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

// No argument here has a usable type, so the call can pass only if nothing is tested when no
// output is requested.
TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array a = cell(), b = structure(), c = cell();
    EXPECT_TRUE(did_nothing(call(0, {a.get(), b.get(), c.get()})));
}

}  // namespace
