// aggregate_costs through the stand-in host: the sums over each aggregate in both layouts,
// the couplings inside an aggregate under a pair-cost matrix, the order of the sums, and the
// argument errors.
#include <string>

#include "aggregate_arguments.h"
#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// Each row holds functions that make its arrays, not the arrays themselves, so the static table
// creates nothing in the host and a row can be copied as ValuesIn requires. SummedOverAggregates
// calls them when the case runs.
struct CostCase {
    const char* name;
    Array (*U)();
    Array (*V)();
    Array (*W)();
    Array (*aggregate)();
    double coarseCount;
    // Shape of the result, which follows U's layout: Nc-by-L when V is empty, L-by-Nc when V is
    // given. With 1 aggregate and 2 labels, the V cases below expect 2-by-1.
    mwSize rows, cols;
    std::vector<double> expected;  // column-major
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

// The V that selects the Potts layout, U being N-by-L.
Array none() { return full(0, 0, {}); }

// Three nodes: pair (1,2) = 2 inside aggregate 1, pair (2,3) = 5 across, stored both ways,
// and a diagonal (1,1) = 7.
Array couplings() { return sparse(3, 3, {0, 2, 4, 5}, {0, 1, 0, 2, 1}, {7, 2, 2, 5, 5}); }

// The first row by hand: nodes 1 and 3 form aggregate 1, node 2 forms aggregate 2. Label 1 gives 1
// + 5 = 6 and 3, label 2 gives 2 + 6 = 8 and 4, so the 2-by-2 result is 6, 3, 8, 4 column by
// column.
const CostCase kCostCases[] = {
    // U = [1 2; 3 4; 5 6], aggregates [1 2 1].
    {"Potts: sums of rows", [] { return full(3, 2, {1, 3, 5, 2, 4, 6}); }, none,
     [] { return sparse_empty(3, 3); }, [] { return row({1, 2, 1}); }, 2, 2, 2, {6, 3, 8, 4}},
    {"Potts: couplings inside add nothing", [] { return full(3, 2, {1, 3, 5, 2, 4, 6}); }, none,
     couplings, [] { return row({1, 1, 2}); }, 2, 2, 2, {4, 5, 6, 6}},
    // Any double with no element is Potts, of whatever shape.
    {"Potts: V empty of three dimensions", [] { return full(3, 2, {1, 3, 5, 2, 4, 6}); },
     [] { return full_nd({0, 0, 3}, {}); }, couplings, [] { return row({1, 1, 2}); }, 2, 2, 2,
     {4, 5, 6, 6}},
    {"an aggregate without nodes", [] { return full(3, 2, {1, 3, 5, 2, 4, 6}); }, none,
     [] { return sparse_empty(3, 3); }, [] { return row({1, 1, 1}); }, 3, 3, 2, {9, 0, 0, 12, 0, 0}},
    // U' = [1 3 5; 2 4 6], V = diag(10, 100): aggregate 1 = nodes 1, 2 holds the pair 2
    // (the diagonal 7 and the pair across are not inside): [1+3+2*10, 2+4+2*100; 5, 6].
    {"V: the pairs inside, times V's diagonal", [] { return full(2, 3, {1, 2, 3, 4, 5, 6}); },
     [] { return full(2, 2, {10, 0, 0, 100}); }, couplings, [] { return row({1, 1, 2}); }, 2, 2, 2,
     {24, 206, 5, 6}},
    // Only the entry above the diagonal is read: with the lower (2,1) alone there is no pair.
    {"V: the pairs from above the diagonal", [] { return full(2, 2, {0, 0, 0, 0}); },
     [] { return full(2, 2, {1, 0, 0, 1}); }, [] { return sparse(2, 2, {0, 1, 1}, {1}, {3}); },
     [] { return row({1, 1}); }, 1, 2, 1, {0, 0}},
    {"V: the pair above the diagonal", [] { return full(2, 2, {0, 0, 0, 0}); },
     [] { return full(2, 2, {1, 0, 0, 1}); }, [] { return sparse(2, 2, {0, 0, 1}, {0}, {3}); },
     [] { return row({1, 1}); }, 1, 2, 1, {3, 3}},
    // Members in node order: 2^53 first swallows each 1, last it does not.
    {"sums in node order, big first", [] { return full(3, 1, {kTwoTo53, 1, 1}); }, none,
     [] { return sparse_empty(3, 3); }, [] { return row({1, 1, 1}); }, 1, 1, 1, {kTwoTo53}},
    {"sums in node order, big last", [] { return full(3, 1, {1, 1, kTwoTo53}); }, none,
     [] { return sparse_empty(3, 3); }, [] { return row({1, 1, 1}); }, 1, 1, 1, {kTwoTo53 + 2}},
    // V's term comes after the members' sum: (1 + 2^53) + 1 * 1 loses both 1s; the inside
    // pair added first would keep them (1 + 1 + 2^53).
    {"V: the pairs inside added last", [] { return full(1, 2, {1, kTwoTo53}); },
     [] { return full(1, 1, {1}); }, [] { return sparse_from_dense(2, 2, {0, 1, 1, 0}); },
     [] { return row({1, 1}); }, 1, 1, 1, {kTwoTo53}},
    {"no nodes", [] { return full(0, 2, {}); }, none, [] { return sparse_empty(0, 0); },
     [] { return full(0, 0, {}); }, 0, 0, 2, {}},
};

class Costs : public ::testing::TestWithParam<CostCase> {};

TEST_P(Costs, SummedOverAggregates) {
    const CostCase& c = GetParam();
    // The arrays stay in named locals because the call gets bare pointers from get(), which are
    // valid only while these owners live.
    const Array U = c.U(), V = c.V(), W = c.W(), agg = c.aggregate(), nc = scalar(c.coarseCount);
    const CallResult r = call(1, {U.get(), V.get(), W.get(), agg.get(), nc.get()});
    ASSERT_TRUE(succeeded(r));
    const mxArray* uc = r.outputs[0].get();
    // Storage and shape are settled before the values: the flat list of elements cannot tell a
    // 2-by-3 result from a 3-by-2 one.
    ASSERT_FALSE(mxIsSparse(uc));
    ASSERT_EQ(mxGetM(uc), c.rows);
    ASSERT_EQ(mxGetN(uc), c.cols);
    // The comparison has to be exact. 2^53 and 2^53 + 2 are neighbouring doubles, so a relative
    // tolerance would let the cases on the order of the sums pass in either order.
    EXPECT_TRUE(same_bits(elements(uc), c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Costs, ::testing::ValuesIn(kCostCases), case_name<CostCase>);

// --- Errors --------------------------------------------------------------------------------

std::vector<Array> valid(int replaced, Array replacement) {
    // The arguments agree with each other: N is 3, V is [] and so U is 3-by-2. A row that replaces
    // one of them therefore has a single cause for its error.
    std::vector<Array> args;
    args.push_back(full(3, 2, {1, 3, 5, 2, 4, 6}));
    args.push_back(none());
    args.push_back(couplings());
    args.push_back(row({1, 2, 1}));
    args.push_back(scalar(2));
    // The index is the argument's position from 0: U, V, W, aggregate, Nc. With -1 the call stays
    // valid and the replacement is ignored.
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kSize = "aggregate_costs:size";
const char* const kSizeMessage = "U must be N-by-L when V is [], else L-by-N with V L-by-L";

// In the size rows each array has an acceptable type and only the shapes disagree. For example, U
// 2-by-3 with V 3-by-3 fails because L is 2. The last row is wrong twice, in size and in the
// aggregate, and so fixes which of the two errors is reported.
const ErrorCase kErrorCases[] = {
    {"four arguments", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     "aggregate_costs:nargin", "must have 5 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, "aggregate_costs:nargout",
     "must have exactly 1 output"},
    {"U sparse", 1, [] { return valid(0, sparse_empty(3, 2)); }, "aggregate_costs:U",
     "U must be a real full double matrix"},
    {"V complex", 1, [] { return valid(1, complex_full(2, 2)); }, "aggregate_costs:V",
     "V must be [] or a real full double matrix"},
    {"V 3-d with elements", 1, [] { return valid(1, full_nd({2, 2, 2}, {})); }, "aggregate_costs:V",
     "V must be [] or a real full double matrix"},
    {"W full", 1, [] { return valid(2, full(3, 3, {})); }, "aggregate_costs:W",
     "W must be a real sparse double square matrix"},
    {"U rows not N", 1, [] { return valid(0, full(2, 3, {})); }, kSize, kSizeMessage},
    {"V with U N-by-L", 1, [] { return valid(1, full(2, 2, {})); }, kSize, kSizeMessage},
    {"V not L-by-L", 1,
     [] { auto a = valid(0, full(2, 3, {})); a[1] = full(3, 3, {}); return a; }, kSize, kSizeMessage},
    {"size before the aggregates", 1,
     [] { auto a = valid(0, full(2, 3, {})); a[3] = cell(); return a; }, kSize, kSizeMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST_P(AggregateErrors, RaiseTheirIdentifierAndMessage) {
    const AggregateError& c = GetParam();
    std::vector<Array> args = valid(3, c.aggregate());
    // The helper replaces one argument, so Nc is set by hand. Both always come from the row, even
    // where one of them is valid: "aggregate short" pairs [1 2] with an Nc of 2.
    args[4] = c.count();
    std::vector<const mxArray*> argv;
    for (const Array& a : args) argv.push_back(a.get());
    // The shared rows hold only the part of the identifier after the colon, since the part before
    // it is the routine's name.
    EXPECT_TRUE(failed_with(call(1, argv), std::string("aggregate_costs:") + c.mnemonic, c.message));
}

INSTANTIATE_TEST_SUITE_P(Cases, AggregateErrors, ::testing::ValuesIn(aggregate_errors()),
                         case_name<AggregateError>);

// Cells and a struct stand in every position, where a call that asks for an output needs numeric
// arrays. If an argument were tested before the output count, this call would raise an error.
TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array a = cell(), b = structure(), c = cell(), d = cell(), e = cell();
    EXPECT_TRUE(did_nothing(call(0, {a.get(), b.get(), c.get(), d.get(), e.get()})));
}

}  // namespace
