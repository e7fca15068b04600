// coupling_fault through the stand-in host: the fault named on hand-worked matrices, stored
// zeros and -0, the precedence of the kinds, a dense brute force on random matrices, and
// the argument errors.
#include <random>

#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

struct FaultCase {
    const char* name;
    Array (*W)();
    std::vector<double> expected;  // [kind i j], i and j counted from 1
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The chain 1 - 2 - 3 with weight 2, column-major.
const std::vector<double> kChain{0, 2, 0, 2, 0, 2, 0, 2, 0};

std::vector<double> with(std::vector<double> dense, std::size_t at, double x) {
    dense[at] = x;
    return dense;
}

const FaultCase kFaultCases[] = {
    {"symmetric", [] { return sparse_from_dense(3, 3, kChain); }, {0, 0, 0}},
    {"no entries", [] { return sparse_empty(3, 3); }, {0, 0, 0}},
    {"no nodes", [] { return sparse_empty(0, 0); }, {0, 0, 0}},
    {"diagonal alone", [] { return sparse_from_dense(2, 2, {7, 0, 0, 3}); }, {0, 0, 0}},
    // Upper triangle only: the first differing entry in column-major order is W(2,1).
    {"upper only", [] { return sparse_from_dense(3, 3, {0, 0, 0, 2, 0, 0, 0, 2, 0}); }, {3, 2, 1}},
    {"lower only", [] { return sparse_from_dense(3, 3, {0, 2, 0, 0, 0, 2, 0, 0, 0}); }, {3, 2, 1}},
    // Only the pair (2,3)/(3,2) differs; it is found from column 2's entry W(3,2).
    {"later pair", [] { return sparse_from_dense(3, 3, with(kChain, 5, 4)); }, {3, 3, 2}},
    // Only W(2,3) stored of that pair: found when column 3 is read, named as W(3,2).
    {"later pair, upper side only",
     [] { return sparse(3, 3, {0, 1, 2, 3}, {1, 0, 1}, {2, 2, 5}); }, {3, 3, 2}},
    // Two faulty pairs: (3,2) against (2,3) is met first in storage order, from column 2;
    // W(1,3) against the missing W(3,1), met in column 3, comes first in column-major order.
    {"earliest pair wins",
     [] { return sparse(3, 3, {0, 0, 1, 3}, {2, 0, 1}, {1, 2, 2}); }, {3, 3, 1}},
    {"negative", [] { return sparse_from_dense(3, 3, with(kChain, 7, -2)); }, {2, 2, 3}},
    {"negative beats asymmetric",
     [] { return sparse_from_dense(3, 3, with(with(kChain, 1, 1), 8, -1)); }, {2, 3, 3}},
    {"negative zero is no fault",
     [] { return sparse(2, 2, {0, 1, 2}, {1, 0}, {-0.0, 0.0}); }, {0, 0, 0}},
    {"stored zero against none", [] { return sparse(2, 2, {0, 1, 1}, {1}, {0.0}); }, {0, 0, 0}},
    {"NaN", [] { return sparse_from_dense(3, 3, with(kChain, 5, kNaN)); }, {1, 3, 2}},
    {"-Inf on the diagonal", [] { return sparse_from_dense(2, 2, {-kInf, 0, 0, 0}); }, {1, 1, 1}},
    // Not finite beats the negative and the asymmetric entries of earlier columns.
    {"not finite first",
     [] { return sparse_from_dense(3, 3, with(with(with(kChain, 1, -1), 3, 1), 7, kInf)); },
     {1, 2, 3}},
};

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, NamesTheFirstOffendingEntry) {
    const FaultCase& c = GetParam();
    const Array W = c.W();
    const CallResult r = call(1, {W.get()});
    ASSERT_TRUE(succeeded(r));
    const mxArray* f = r.outputs[0].get();
    ASSERT_FALSE(mxIsSparse(f));
    ASSERT_EQ(mxGetClassID(f), mxDOUBLE_CLASS);
    ASSERT_EQ(mxGetM(f), 1u);
    ASSERT_EQ(mxGetN(f), 3u);
    EXPECT_TRUE(same_bits(elements(f), c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Fault, ::testing::ValuesIn(kFaultCases), case_name<FaultCase>);

// The fault read off a dense copy: every entry visited in column-major order for each kind.
std::vector<double> dense_fault(std::size_t n, const std::vector<double>& d) {
    for (int kind = 1; kind <= 3; ++kind) {
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t i = 0; i < n; ++i) {
                const double x = d[i + j * n];
                const bool bad = kind == 1   ? !std::isfinite(x)
                                 : kind == 2 ? x < 0
                                             : x != d[j + i * n];
                if (bad) return {double(kind), double(i + 1), double(j + 1)};
            }
        }
    }
    return {0, 0, 0};
}

TEST(Fault, AgreesWithADenseScanOnRandomMatrices) {
    std::mt19937_64 gen(11);
    const double special[] = {kNaN, kInf, -kInf, -1.0, -0.0};
    for (int trial = 0; trial < 2000; ++trial) {
        const std::size_t n = 1 + gen() % 7;
        std::vector<double> d(n * n, 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t i = 0; i <= j; ++i) {
                if (gen() % 3 == 0) d[i + j * n] = d[j + i * n] = double(1 + gen() % 3);
            }
        }
        // A few entries changed: unequal pairs, removed sides, special values.
        const std::size_t changes = gen() % 3;
        for (std::size_t k = 0; k < changes; ++k) {
            const std::size_t at = gen() % (n * n);
            switch (gen() % 3) {
                case 0: d[at] = double(gen() % 3); break;
                case 1: d[at] = special[gen() % 5]; break;
                default: d[at] = 0.0; break;
            }
        }
        const Array W = sparse_from_dense(n, n, d);
        const CallResult r = call(1, {W.get()});
        ASSERT_TRUE(succeeded(r));
        ASSERT_TRUE(same_bits(elements(r.outputs[0].get()), dense_fault(n, d))) << "trial " << trial;
    }
}

// --- Errors --------------------------------------------------------------------------------

std::vector<Array> one(Array a) {
    std::vector<Array> args;
    args.push_back(std::move(a));
    return args;
}

const char* const kW = "coupling_fault:W";
const char* const kWMessage = "W must be a real sparse double square matrix";
const char* const kOrder = "coupling_fault:rowOrder";
const char* const kOrderMessage = "W must store the rows of every column ascending, each once";

const ErrorCase kErrorCases[] = {
    {"no argument", 1, [] { return std::vector<Array>{}; }, "coupling_fault:nargin",
     "must have 1 inputs"},
    {"two outputs", 2, [] { return one(sparse_empty(2, 2)); }, "coupling_fault:nargout",
     "must have exactly 1 output"},
    {"W full", 1, [] { return one(full(2, 2, {})); }, kW, kWMessage},
    {"W complex", 1, [] { return one(complex_sparse(2, 2)); }, kW, kWMessage},
    {"W logical", 1, [] { return one(sparse_logical(2, 2)); }, kW, kWMessage},
    {"W not square", 1, [] { return one(sparse_empty(2, 3)); }, kW, kWMessage},
    {"W a cell", 1, [] { return one(cell()); }, kW, kWMessage},
    {"rows descending", 1, [] { return one(sparse(2, 2, {0, 2, 2}, {1, 0}, {1, 1})); }, kOrder,
     kOrderMessage},
    {"row twice", 1, [] { return one(sparse(2, 2, {0, 0, 2}, {0, 0}, {1, 1})); }, kOrder,
     kOrderMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
                         case_name<ErrorCase>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array a = cell();
    EXPECT_TRUE(did_nothing(call(0, {a.get()})));
}

}  // namespace
