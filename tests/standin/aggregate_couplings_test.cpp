// aggregate_couplings through the stand-in host: the couplings between aggregates, exactly
// symmetric, rows ascending, sums of 0 not stored, the room asked for, and the argument
// errors.
#include <string>

#include "aggregate_arguments.h"
#include "argument_errors.h"
#include "fixtures.h"
#include "sparse_result.h"

namespace {

using namespace fixtures;

// Rows and columns counted from 0, as the host stores them.
struct CouplingCase {
    const char* name;
    Array (*W)();
    Array (*aggregate)();
    double coarseCount;
    Csc expected;
    mwSize room;  // 0: exactly the entries stored
};

void PrintTo(const CouplingCase& c, std::ostream* os) { *os << c.name; }

// The chain 1-2-3-4 (from 1) with weights 1, 2, 3, stored both ways.
Array chain() {
    return sparse_from_dense(4, 4, {0, 1, 0, 0, 1, 0, 2, 0, 0, 2, 0, 3, 0, 0, 3, 0});
}

const CouplingCase kCouplingCases[] = {
    {"two aggregates of a chain", chain, [] { return row({1, 1, 2, 2}); }, 2,
     {{0, 1, 2}, {1, 0}, {2, 2}}},
    // Aggregates 3, 1, 2, 1: pairs across are (3,1) = 1, (1,2) = 2, (2,1) = 3, so
    // Wc(1,2) = 5 and Wc(1,3) = 1; rows ascend whatever the aggregates' order.
    {"aggregates in any order", chain, [] { return row({3, 1, 2, 1}); }, 3,
     {{0, 2, 3, 4}, {1, 2, 0, 0}, {5, 1, 5, 1}}},
    {"one aggregate: no couplings", chain, [] { return row({1, 1, 1, 1}); }, 1, {{0, 0}, {}, {}}},
    {"each node its own aggregate", chain, [] { return row({1, 2, 3, 4}); }, 4,
     {{0, 1, 3, 5, 6}, {1, 0, 2, 1, 3, 2}, {1, 1, 2, 2, 3, 3}}},
    {"an aggregate without nodes", chain, [] { return row({1, 1, 3, 3}); }, 3,
     {{0, 1, 1, 2}, {2, 0}, {2, 2}}},
    // Weights 4 and -4 between the two aggregates sum to 0: nothing is stored, and the
    // room for the pair stays unused.
    {"a sum of 0 is not stored",
     [] { return sparse_from_dense(3, 3, {0, 0, 4, 0, 0, -4, 4, -4, 0}); },
     [] { return row({1, 1, 2}); }, 2, {{0, 0, 0}, {}, {}}, 2},
    // Aggregates 1 and 2 (from 1) are coupled by 5, 2 and 3 by 2, 1 and 3 by 4 and -4,
    // which sum to 0: the columns are closed up over the unused room.
    {"columns closed up after a sum of 0",
     [] {
         return sparse(4, 4, {0, 2, 4, 7, 8}, {1, 2, 0, 2, 0, 1, 3, 2},
                       {5, 4, 5, 2, 4, 2, -4, -4});
     },
     [] { return row({1, 2, 3, 1}); }, 3, {{0, 1, 3, 4}, {1, 0, 2, 1}, {5, 5, 2, 2}}, 6},
    // Wc(r, c), r < c, comes from the columns of c's members: the entry (1, 2) alone is
    // read (from 1), the entry (2, 1) alone is not, and the result is symmetric.
    {"the entries in the columns of the higher aggregate",
     [] { return sparse(2, 2, {0, 0, 1}, {0}, {7}); }, [] { return row({1, 2}); }, 2,
     {{0, 1, 2}, {1, 0}, {7, 7}}},
    {"an entry below the diagonal alone",
     [] { return sparse(2, 2, {0, 1, 1}, {1}, {7}); }, [] { return row({1, 2}); }, 2,
     {{0, 0, 0}, {}, {}}},
    {"no nodes", [] { return sparse_empty(0, 0); }, [] { return full(0, 0, {}); }, 0, {{0}, {}, {}}},
};

class Couplings : public ::testing::TestWithParam<CouplingCase> {};

TEST_P(Couplings, BetweenAggregates) {
    const CouplingCase& c = GetParam();
    const Array W = c.W(), agg = c.aggregate(), nc = scalar(c.coarseCount);
    const CallResult r = call(1, {W.get(), agg.get(), nc.get()});
    ASSERT_TRUE(succeeded(r));
    const auto n = static_cast<mwSize>(c.coarseCount);
    EXPECT_TRUE(is_sparse_result(r.outputs[0].get(), n, n, c.expected, c.room));
}

INSTANTIATE_TEST_SUITE_P(Cases, Couplings, ::testing::ValuesIn(kCouplingCases),
                         case_name<CouplingCase>);

// Node 1 and 2 in aggregate 1, nodes 3 and 4 in aggregate 2; the couplings across, in the
// columns of nodes 3 and 4, are 1 and 1 (node 3) then 2^53 (node 4): added so, the 1s
// count; added the other way round they would be lost.
TEST(Sums, FollowTheMembersAndTheirColumns) {
    const Array W = sparse(4, 4, {0, 0, 0, 2, 3}, {0, 1, 0}, {1, 1, kTwoTo53});
    const Array agg = row({1, 1, 2, 2}), nc = scalar(2);
    const CallResult r = call(1, {W.get(), agg.get(), nc.get()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_TRUE(is_sparse_result(r.outputs[0].get(), 2, 2,
                                 {{0, 1, 2}, {1, 0}, {kTwoTo53 + 2, kTwoTo53 + 2}}));
}

// --- Errors --------------------------------------------------------------------------------

std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(sparse_from_dense(3, 3, {0, 1, 0, 1, 0, 1, 0, 1, 0}));
    args.push_back(row({1, 2, 1}));
    args.push_back(scalar(2));
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const ErrorCase kErrorCases[] = {
    {"two arguments", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     "aggregate_couplings:nargin", "must have 3 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, "aggregate_couplings:nargout",
     "must have exactly 1 output"},
    {"W full", 1, [] { return valid(0, full(3, 3, {})); }, "aggregate_couplings:W",
     "W must be a real sparse double square matrix"},
    {"W complex", 1, [] { return valid(0, complex_sparse(3, 3)); }, "aggregate_couplings:W",
     "W must be a real sparse double square matrix"},
    {"W not square", 1, [] { return valid(0, sparse_empty(3, 2)); }, "aggregate_couplings:W",
     "W must be a real sparse double square matrix"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST_P(AggregateErrors, RaiseTheirIdentifierAndMessage) {
    const AggregateError& c = GetParam();
    std::vector<Array> args = valid(1, c.aggregate());
    args[2] = c.count();
    std::vector<const mxArray*> argv;
    for (const Array& a : args) argv.push_back(a.get());
    EXPECT_TRUE(failed_with(call(1, argv), std::string("aggregate_couplings:") + c.mnemonic, c.message));
}

INSTANTIATE_TEST_SUITE_P(Cases, AggregateErrors, ::testing::ValuesIn(aggregate_errors()),
                         case_name<AggregateError>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array a = cell(), b = structure(), c = cell();
    EXPECT_TRUE(did_nothing(call(0, {a.get(), b.get(), c.get()})));
}

}  // namespace
