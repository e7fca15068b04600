// anchor_couplings through the stand-in host: which couplings are kept, the row degrees and
// the order of their sums, quotients of 0 left out, the result's room and row order, and
// the argument errors.
#include "argument_errors.h"
#include "fixtures.h"
#include "sparse_result.h"

namespace {

using namespace fixtures;

// Rows and columns counted from 0, as the host stores them.
struct CouplingCase {
    const char* name;
    Array (*W)();
    Array (*l)();
    Csc expected;
};

void PrintTo(const CouplingCase& c, std::ostream* os) { *os << c.name; }

Array none() { return full(0, 0, {}); }

// Pairs (0,1) = 2 and (1,2) = 6 stored both ways, and a diagonal (1,1) = 5: degrees 2, 8, 6.
Array chain() { return sparse(3, 3, {0, 1, 4, 5}, {1, 0, 1, 2, 1}, {2, 2, 5, 6, 6}); }

// Node 1's column: row 0 = 2^53 above the diagonal, rows 2 and 3 = 1 below it. Its degree
// sums those below first: (1 + 1) + 2^53 = 2^53 + 2; the other way 2^53 would be left.
Array degree_order() {
    return sparse(4, 4, {0, 1, 4, 5, 6}, {1, 0, 2, 3, 1, 1}, {kTwoTo53, kTwoTo53, 1, 1, 1, 1});
}

const CouplingCase kCouplingCases[] = {
    {"every coupling, diagonal left out", chain, none,
     {{0, 1, 3, 4}, {1, 0, 2, 1}, {2.0 / 8, 1, 1, 6.0 / 8}}},
    {"equal labels only", chain, [] { return column({1, 1, 2}); },
     {{0, 1, 2, 2}, {1, 0}, {1, 1}}},
    {"labels of any shape", chain, [] { return row({4, 7, 7}); },
     {{0, 0, 1, 2}, {2, 1}, {1, 1}}},
    {"a NaN label keeps nothing", chain, [] { return column({kNaN, kNaN, kNaN}); },
     {{0, 0, 0, 0}, {}, {}}},
    // Weights 0, -1 and NaN are not couplings: only (0,1) = 3 is left, degrees 3 and 3.
    {"weights that are not couplings",
     [] { return sparse(3, 3, {0, 2, 4, 5}, {1, 2, 0, 2, 0}, {3, 0, 3, -1, kNaN}); }, none,
     {{0, 1, 2, 2}, {1, 0}, {1, 1}}},
    {"degree sums below the diagonal first", degree_order, none,
     {{0, 1, 4, 5, 6},
      {1, 0, 2, 3, 1, 1},
      {kTwoTo53 / (kTwoTo53 + 2), 1, 1, 1, 1 / (kTwoTo53 + 2), 1 / (kTwoTo53 + 2)}}},
    // Row 0 has couplings 1e-300 and 1e300: the first quotient is 0 and is not stored.
    {"a quotient of 0 is not stored",
     [] { return sparse(3, 3, {0, 2, 3, 4}, {1, 2, 0, 0}, {1e-300, 1e300, 1e-300, 1e300}); },
     none, {{0, 2, 2, 3}, {1, 2, 0}, {1, 1, 1}}},
    {"no nodes", [] { return sparse_empty(0, 0); }, none, {{0}, {}, {}}},
};

class Couplings : public ::testing::TestWithParam<CouplingCase> {};

TEST_P(Couplings, NormalisedByRow) {
    const CouplingCase& c = GetParam();
    const Array W = c.W(), l = c.l();
    const CallResult r = call(1, {W.get(), l.get()});
    ASSERT_TRUE(succeeded(r));
    const mwSize n = mxGetN(W.get());
    EXPECT_TRUE(is_sparse_result(r.outputs[0].get(), n, n, c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Couplings, ::testing::ValuesIn(kCouplingCases),
                         case_name<CouplingCase>);

// --- Errors --------------------------------------------------------------------------------

std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(chain());
    args.push_back(none());
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kW = "anchor_couplings:W";
const char* const kWMessage = "W must be a real sparse double square matrix";
const char* const kL = "anchor_couplings:l";
const char* const kLMessage = "l must be [] or a real full double array of N labels";
const char* const kOrder = "anchor_couplings:rowOrder";
const char* const kOrderMessage = "W must store the rows of every column ascending, each once";

const ErrorCase kErrorCases[] = {
    {"one argument", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; },
     "anchor_couplings:nargin", "must have 2 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, "anchor_couplings:nargout",
     "must have exactly 1 output"},
    {"W full", 1, [] { return valid(0, full(3, 3, {})); }, kW, kWMessage},
    {"W sparse logical", 1, [] { return valid(0, sparse_logical(3, 3)); }, kW, kWMessage},
    {"W not square", 1, [] { return valid(0, sparse_empty(3, 2)); }, kW, kWMessage},
    {"l short", 1, [] { return valid(1, column({1, 2})); }, kL, kLMessage},
    {"l a cell", 1, [] { return valid(1, cell()); }, kL, kLMessage},
    {"l sparse", 1, [] { return valid(1, sparse_from_dense(3, 1, {1, 1, 1})); }, kL, kLMessage},
    {"rows unsorted", 1,
     [] { return valid(0, sparse(2, 2, {0, 0, 2}, {1, 0}, {1, 1})); }, kOrder, kOrderMessage},
    {"a row stored twice", 1,
     [] { return valid(0, sparse(2, 2, {0, 0, 2}, {0, 0}, {1, 1})); }, kOrder, kOrderMessage},
    {"l tested before the row order", 1,
     [] { auto a = valid(0, sparse(2, 2, {0, 0, 2}, {1, 0}, {1, 1})); a[1] = cell(); return a; },
     kL, kLMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array a = cell(), b = structure();
    EXPECT_TRUE(did_nothing(call(0, {a.get(), b.get()})));
}

}  // namespace
