// ThinColumns through the stand-in host: the entries each column keeps (ties at the cut and
// NaN decided by the heap selection), their rows ascending, their values bit for bit, the
// room asked of the host, the conversions of maxD, and the argument errors.
#include <algorithm>
#include <functional>
#include <random>

#include "argument_errors.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// Rows and columns below are counted from 0, as the host stores them.
struct ThinCase {
    const char* name;
    Array (*matrix)();
    Array (*maxD)();
    Csc expected;
};

void PrintTo(const ThinCase& c, std::ostream* os) { *os << c.name; }

// One column of a 6-row matrix, its entries stored in the given rows, in that order.
Array column_in_rows(const std::vector<mwIndex>& rows, const std::vector<double>& values) {
    return sparse(6, 1, {0, values.size()}, rows, values);
}

// One column of a 6-row matrix, its entries stored in rows 0, 1, 2, ...
Array column_of(const std::vector<double>& values) {
    std::vector<mwIndex> rows(values.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    return column_in_rows(rows, values);
}

double from_bits(std::uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// A NaN with its sign bit set and a payload, to show the bits survive.
const double kMarkedNaN = from_bits(0xFFF8000000000123u);
constexpr double kTwoTo64 = 18446744073709551616.0;

// Two columns of 3 entries and one empty one between them (rows 2, 0, 1 and 1, 2, 0).
Array three_columns() { return sparse(3, 3, {0, 3, 3, 6}, {2, 0, 1, 1, 2, 0}, {1, 3, 2, 6, 4, 5}); }
const Csc kThreeColumnsWhole{{0, 3, 3, 6}, {2, 0, 1, 1, 2, 0}, {1, 3, 2, 6, 4, 5}};
const Csc kThreeColumnsNone{{0, 0, 0, 0}, {}, {}};

Array tie() { return column_of({2, 2, 2, 1, 3, 2}); }

const ThinCase kThinCases[] = {
    // Values 2, 2, 2, 1, 3, 2: which of the tied 2s survive is the heap's choice.
    {"tie at the cut, maxD 3", tie, [] { return scalar(3); }, {{0, 3}, {0, 1, 4}, {2, 2, 3}}},
    {"tie at the cut, maxD 2", tie, [] { return scalar(2); }, {{0, 2}, {0, 4}, {2, 3}}},
    {"tie at the cut, maxD 1", tie, [] { return scalar(1); }, {{0, 1}, {4}, {3}}},
    {"tie at the cut, maxD 6", tie, [] { return scalar(6); },
     {{0, 6}, {0, 1, 2, 3, 4, 5}, {2, 2, 2, 1, 3, 2}}},
    // A sift that stops early on the way down keeps rows 1, 2, 3, 5; one that prefers the
    // left child on a tie keeps 0, 1, 2, 5; a scan that lets ties in keeps 1, 3, 4, 5.
    {"ties kept as the heap steps decide", [] { return column_of({1, 1, 1, 1, 1, 2}); },
     [] { return scalar(4); }, {{0, 4}, {0, 1, 3, 5}, {1, 1, 1, 2}}},
    {"all equal", [] { return column_of({1, 1, 1, 1, 1}); }, [] { return scalar(2); },
     {{0, 2}, {0, 1}, {1, 1}}},
    {"negative values, maxD 1", [] { return column_in_rows({1, 3}, {-5, -3}); },
     [] { return scalar(1); }, {{0, 1}, {3}, {-3}}},
    {"negative values, maxD 2", [] { return column_in_rows({1, 3}, {-5, -3}); },
     [] { return scalar(2); }, {{0, 2}, {1, 3}, {-5, -3}}},
    // A column of at most maxD entries is copied as stored, rows and values unsorted.
    {"exactly maxD entries copied as stored", [] { return column_in_rows({3, 1, 0}, {1, 5, 2}); },
     [] { return scalar(3); }, {{0, 3}, {3, 1, 0}, {1, 5, 2}}},
    // Kept from a longer column: 5 (row 3) and 4 (row 0), written with the rows ascending.
    {"kept entries written by ascending row", [] { return column_in_rows({3, 1, 0, 2}, {5, 1, 4, 3}); },
     [] { return scalar(2); }, {{0, 2}, {0, 3}, {4, 5}}},
    {"NaN at the top stays", [] { return column_of({kMarkedNaN, 1, 2}); }, [] { return scalar(1); },
     {{0, 1}, {0}, {kMarkedNaN}}},
    {"NaN after the top never enters", [] { return column_of({1, kNaN, 2}); },
     [] { return scalar(1); }, {{0, 1}, {2}, {2}}},
    {"NaN inside the heap", [] { return column_of({3, kMarkedNaN, 1, 2, kNaN, 5}); },
     [] { return scalar(3); }, {{0, 3}, {0, 1, 5}, {3, kMarkedNaN, 5}}},
    {"plus Inf is the greatest", [] { return column_of({-kInf, 1, kInf}); }, [] { return scalar(1); },
     {{0, 1}, {2}, {kInf}}},
    {"minus Inf is the least", [] { return column_of({-kInf, 1, kInf}); }, [] { return scalar(2); },
     {{0, 2}, {1, 2}, {1, kInf}}},
    // Stored zeros compete and stay stored; 0.0 and -0.0 are equal and keep their bits.
    {"stored zeros kept over a negative", [] { return column_of({0.0, -0.0, -1}); },
     [] { return scalar(2); }, {{0, 2}, {0, 1}, {0.0, -0.0}}},
    {"minus 0.0 at the top stays", [] { return column_of({-0.0, 0.0}); }, [] { return scalar(1); },
     {{0, 1}, {0}, {-0.0}}},
    {"0.0 at the top stays", [] { return column_of({0.0, -0.0, 0.0}); }, [] { return scalar(1); },
     {{0, 1}, {0}, {0.0}}},
    // Columns of 3, 0 and 3 entries, maxD 2: an empty column's start equals the next one.
    {"several columns", three_columns, [] { return scalar(2); },
     {{0, 2, 2, 4}, {0, 1, 0, 1}, {3, 2, 5, 6}}},
    {"maxD 2.7 acts as 2", three_columns, [] { return scalar(2.7); },
     {{0, 2, 2, 4}, {0, 1, 0, 1}, {3, 2, 5, 6}}},
    {"maxD 0", three_columns, [] { return scalar(0); }, kThreeColumnsNone},
    {"maxD 0.9", three_columns, [] { return scalar(0.9); }, kThreeColumnsNone},
    {"maxD minus 0.5", three_columns, [] { return scalar(-0.5); }, kThreeColumnsNone},
    {"maxD minus 1", three_columns, [] { return scalar(-1); }, kThreeColumnsNone},
    {"maxD minus Inf", three_columns, [] { return scalar(-kInf); }, kThreeColumnsNone},
    {"maxD plus Inf", three_columns, [] { return scalar(kInf); }, kThreeColumnsWhole},
    {"maxD 2^64", three_columns, [] { return scalar(kTwoTo64); }, kThreeColumnsWhole},
    {"maxD 1e300", three_columns, [] { return scalar(1e300); }, kThreeColumnsWhole},
    // 2^62 times 4 columns wraps to 0 in 64 bits; the room must still hold every entry.
    {"maxD 2^62 over 4 columns",
     [] { return sparse(2, 4, {0, 2, 4, 6, 8}, {0, 1, 1, 0, 0, 1, 1, 0}, {1, 2, 3, 4, 5, 6, 7, 8}); },
     [] { return scalar(4611686018427387904.0); },
     {{0, 2, 4, 6, 8}, {0, 1, 1, 0, 0, 1, 1, 0}, {1, 2, 3, 4, 5, 6, 7, 8}}},
    {"maxD int8 2", three_columns,
     [] { Array a = numeric(mxINT8_CLASS, 1, 1); *static_cast<std::int8_t*>(mxGetData(a.get())) = 2; return a; },
     {{0, 2, 2, 4}, {0, 1, 0, 1}, {3, 2, 5, 6}}},
    {"maxD logical true", three_columns, [] { return logical_scalar(true); },
     {{0, 1, 1, 2}, {0, 1}, {3, 6}}},
    {"maxD char 'a' (97)", three_columns, [] { return char_scalar(u'a'); }, kThreeColumnsWhole},
    {"no columns", [] { return sparse_empty(3, 0); }, [] { return scalar(2); }, {{0}, {}, {}}},
    {"no rows", [] { return sparse_empty(0, 3); }, [] { return scalar(2); }, {{0, 0, 0, 0}, {}, {}}},
};

class Thin : public ::testing::TestWithParam<ThinCase> {};

TEST_P(Thin, KeepsTheSelectedEntriesWithExactRoom) {
    const ThinCase& c = GetParam();
    const Array P = c.matrix(), maxD = c.maxD();
    const CallResult r = call(1, {P.get(), maxD.get()});
    ASSERT_TRUE(succeeded(r));
    const mxArray* result = r.outputs[0].get();
    EXPECT_TRUE(mxIsSparse(result));
    EXPECT_EQ(mxGetClassID(result), mxDOUBLE_CLASS);
    EXPECT_FALSE(mxIsComplex(result));
    EXPECT_EQ(mxGetM(result), mxGetM(P.get()));
    EXPECT_EQ(mxGetN(result), mxGetN(P.get()));
    // The room asked of the host is exactly what the result holds.
    EXPECT_EQ(mxGetNzmax(result), c.expected.colStarts.back());
    const Csc s = stored(result);
    EXPECT_EQ(s.colStarts, c.expected.colStarts);
    EXPECT_EQ(s.rowIndices, c.expected.rowIndices);
    EXPECT_TRUE(same_bits(s.values, c.expected.values));
}

INSTANTIATE_TEST_SUITE_P(Cases, Thin, ::testing::ValuesIn(kThinCases), case_name<ThinCase>);

// Columns of 0 to 60 entries drawn from few values (many ties) in shuffled rows, thinned to
// maxD of 1 to 40: heaps deep enough for every step of the sift. Each result column must
// hold the min(n, maxD) greatest values of its column, each with a row that stores it in P,
// the rows strictly ascending when the column was thinned.
TEST(Property, KeepsTheGreatestValuesOfEveryColumnByAscendingRow) {
    std::mt19937 random(20240607u);
    const mwSize rowCount = 80, colCount = 40;
    for (double maxD : {1.0, 2.0, 3.0, 7.0, 16.0, 40.0}) {
        std::vector<mwIndex> jc{0}, ir;
        std::vector<double> pr;
        for (mwSize j = 0; j < colCount; ++j) {
            std::vector<mwIndex> rows(rowCount);
            for (mwSize i = 0; i < rowCount; ++i) rows[i] = i;
            std::shuffle(rows.begin(), rows.end(), random);
            const std::size_t n = random() % 61;
            for (std::size_t i = 0; i < n; ++i) {
                ir.push_back(rows[i]);
                pr.push_back(static_cast<double>(random() % 9) - 4.0);
            }
            jc.push_back(pr.size());
        }
        const Array P = sparse(rowCount, colCount, jc, ir, pr), d = scalar(maxD);
        const CallResult r = call(1, {P.get(), d.get()});
        ASSERT_TRUE(succeeded(r));
        const Csc s = stored(r.outputs[0].get());
        ASSERT_EQ(s.colStarts.size(), colCount + 1);
        const auto k = static_cast<std::size_t>(maxD);
        for (mwSize j = 0; j < colCount; ++j) {
            const bool thinned = jc[j + 1] - jc[j] > k;
            std::vector<double> expected(pr.begin() + static_cast<std::ptrdiff_t>(jc[j]),
                                         pr.begin() + static_cast<std::ptrdiff_t>(jc[j + 1]));
            std::sort(expected.begin(), expected.end(), std::greater<double>());
            expected.resize(std::min(expected.size(), k));
            std::vector<double> kept;
            for (mwIndex q = s.colStarts[j]; q < s.colStarts[j + 1]; ++q) {
                kept.push_back(s.values[q]);
                if (thinned && q > s.colStarts[j]) {
                    EXPECT_LT(s.rowIndices[q - 1], s.rowIndices[q]) << "column " << j;
                }
                bool inP = false;
                for (mwIndex e = jc[j]; e < jc[j + 1]; ++e) {
                    inP = inP || (ir[e] == s.rowIndices[q] && pr[e] == s.values[q]);
                }
                EXPECT_TRUE(inP) << "column " << j << " row " << s.rowIndices[q];
            }
            std::sort(kept.begin(), kept.end(), std::greater<double>());
            EXPECT_EQ(kept, expected) << "column " << j << ", maxD " << maxD;
        }
    }
}

// --- Errors --------------------------------------------------------------------------------

// A valid call on a 3-by-3 matrix with maxD 1, with one argument replaced.
std::vector<Array> valid(int replaced, Array replacement) {
    std::vector<Array> args;
    args.push_back(three_columns());
    args.push_back(scalar(1));
    if (replaced >= 0) args[static_cast<std::size_t>(replaced)] = std::move(replacement);
    return args;
}

const char* const kInputs = "ThinColumns:line_80";
const char* const kOutputs = "ThinColumns:line_84";
const char* const kP = "ThinColumns:line_89";
const char* const kMaxD = "ThinColumns:line_92";
const char* const kPMessage = "P must be real sparse double matrix";
const char* const kMaxDMessage = "maxD must be a real scalar";

const ErrorCase kErrorCases[] = {
    {"one argument", 1, [] { auto a = valid(-1, {}); a.pop_back(); return a; }, kInputs,
     "must have 2 inputs"},
    {"three arguments", 1, [] { auto a = valid(-1, {}); a.push_back(scalar(1)); return a; },
     kInputs, "must have 2 inputs"},
    {"three arguments, no output", 0,
     [] { auto a = valid(-1, {}); a.push_back(scalar(1)); return a; }, kInputs,
     "must have 2 inputs"},
    {"two outputs", 2, [] { return valid(-1, {}); }, kOutputs, "must have exactly 1 output"},
    {"P full", 1, [] { return valid(0, full(3, 3, {})); }, kP, kPMessage},
    {"P complex sparse", 1, [] { return valid(0, complex_sparse(3, 3)); }, kP, kPMessage},
    {"P sparse logical", 1, [] { return valid(0, sparse_logical(3, 3)); }, kP, kPMessage},
    {"P a cell", 1, [] { return valid(0, cell()); }, kP, kPMessage},
    {"maxD empty", 1, [] { return valid(1, full(0, 0, {})); }, kMaxD, kMaxDMessage},
    {"maxD of two elements", 1, [] { return valid(1, row({1, 2})); }, kMaxD, kMaxDMessage},
    {"maxD complex", 1, [] { return valid(1, complex_full(1, 1)); }, kMaxD, kMaxDMessage},
    {"maxD a cell", 1, [] { return valid(1, cell()); }, kMaxD, kMaxDMessage},
    {"maxD a struct", 1, [] { return valid(1, structure()); }, kMaxD, kMaxDMessage},
    {"maxD a function handle", 1, [] { return valid(1, function_handle()); }, kMaxD, kMaxDMessage},
    {"maxD NaN", 1, [] { return valid(1, scalar(kNaN)); }, "ThinColumns:maxDNaN",
     "maxD must not be NaN"},
    // P is tested before maxD.
    {"P full and maxD a cell", 1, [] { auto a = valid(0, full(3, 3, {})); a[1] = cell(); return a; },
     kP, kPMessage},
    {"P full and maxD NaN", 1,
     [] { auto a = valid(0, full(3, 3, {})); a[1] = scalar(kNaN); return a; }, kP, kPMessage},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases), case_name<ErrorCase>);

TEST(Protocol, NoOutputRequestedTestsNothingAndCreatesNothing) {
    const Array notP = function_handle(), notMaxD = scalar(kNaN);
    const CallResult r = call(0, {notP.get(), notMaxD.get()});
    EXPECT_TRUE(did_nothing(r));
    ASSERT_EQ(r.outputs.size(), 0u);
}

}  // namespace
