// Builders and checks shared by the stand-in tests: host arrays made from plain values, the
// module under test (MSLABEL_MODULE, set by the build), and comparisons bit for bit.
#ifndef MSLABEL_TEST_FIXTURES_H
#define MSLABEL_TEST_FIXTURES_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "loader.h"

namespace fixtures {

using standin::Array;
using standin::CallResult;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoTo53 = 9007199254740992.0;  // past it, adding 1 is lost to rounding

// --- Arrays --------------------------------------------------------------------------------

// A full real double matrix from its elements in column-major order.
inline Array full(mwSize rows, mwSize cols, const std::vector<double>& elements) {
    Array a(mxCreateDoubleMatrix(rows, cols, mxREAL));
    if (!elements.empty()) std::memcpy(mxGetPr(a.get()), elements.data(), elements.size() * sizeof(double));
    return a;
}

inline Array column(const std::vector<double>& v) { return full(v.size(), 1, v); }
inline Array row(const std::vector<double>& v) { return full(1, v.size(), v); }
inline Array scalar(double x) { return full(1, 1, {x}); }

// A full real double array of any dimensions, elements in storage order.
inline Array full_nd(const std::vector<mwSize>& dims, const std::vector<double>& elements) {
    Array a(mxCreateNumericArray(dims.size(), dims.data(), mxDOUBLE_CLASS, mxREAL));
    if (!elements.empty()) std::memcpy(mxGetPr(a.get()), elements.data(), elements.size() * sizeof(double));
    return a;
}

// A sparse real double matrix stored exactly as given: column starts, row indices and
// values, in that storage order (stored zeros and unsorted rows included).
inline Array sparse(mwSize rows, mwSize cols, const std::vector<mwIndex>& colStarts,
                    const std::vector<mwIndex>& rowIndices, const std::vector<double>& values) {
    Array a(mxCreateSparse(rows, cols, values.size(), mxREAL));
    std::memcpy(mxGetJc(a.get()), colStarts.data(), colStarts.size() * sizeof(mwIndex));
    if (!values.empty()) {
        std::memcpy(mxGetIr(a.get()), rowIndices.data(), rowIndices.size() * sizeof(mwIndex));
        std::memcpy(mxGetPr(a.get()), values.data(), values.size() * sizeof(double));
    }
    return a;
}

// A sparse real double matrix holding the nonzero elements of a column-major dense one.
inline Array sparse_from_dense(mwSize rows, mwSize cols, const std::vector<double>& elements) {
    std::vector<mwIndex> jc{0}, ir;
    std::vector<double> pr;
    for (mwSize c = 0; c < cols; ++c) {
        for (mwSize r = 0; r < rows; ++r) {
            const double x = elements[r + c * rows];
            if (x != 0.0) {
                ir.push_back(r);
                pr.push_back(x);
            }
        }
        jc.push_back(pr.size());
    }
    return sparse(rows, cols, jc, ir, pr);
}

// An empty sparse matrix (no stored entry).
inline Array sparse_empty(mwSize rows, mwSize cols) {
    return sparse(rows, cols, std::vector<mwIndex>(cols + 1, 0), {}, {});
}

inline Array complex_full(mwSize rows, mwSize cols) {
    return Array(mxCreateDoubleMatrix(rows, cols, mxCOMPLEX));
}

inline Array complex_sparse(mwSize rows, mwSize cols) {
    Array a(mxCreateSparse(rows, cols, 0, mxCOMPLEX));
    std::memset(mxGetJc(a.get()), 0, (cols + 1) * sizeof(mwIndex));
    return a;
}

inline Array sparse_logical(mwSize rows, mwSize cols) {
    Array a(mxCreateSparseLogicalMatrix(rows, cols, 0));
    std::memset(mxGetJc(a.get()), 0, (cols + 1) * sizeof(mwIndex));
    return a;
}

// A full numeric array of another class, all zero.
inline Array numeric(mxClassID classId, mwSize rows, mwSize cols) {
    const mwSize dims[2] = {rows, cols};
    return Array(mxCreateNumericArray(2, dims, classId, mxREAL));
}

inline Array logical_scalar(bool value) {
    Array a(mxCreateLogicalMatrix(1, 1));
    mxGetLogicals(a.get())[0] = value;
    return a;
}

inline Array char_scalar(char16_t code) {
    const mwSize dims[2] = {1, 1};
    Array a(mxCreateCharArray(2, dims));
    std::memcpy(mxGetData(a.get()), &code, sizeof code);
    return a;
}

inline Array cell() { return Array(mxCreateCellMatrix(1, 1)); }
inline Array structure() { return Array(mxCreateStructMatrix(1, 1, 0, nullptr)); }
inline Array function_handle() { return Array(standin::create_function_handle()); }

// --- Reading results -------------------------------------------------------------------------

inline std::vector<double> elements(const mxArray* a) {
    const double* p = mxGetPr(a);
    return std::vector<double>(p, p + mxGetNumberOfElements(a));
}

struct Csc {
    std::vector<mwIndex> colStarts;
    std::vector<mwIndex> rowIndices;
    std::vector<double> values;
};

// What a sparse result stores: its column starts and the entries below the last one.
inline Csc stored(const mxArray* a) {
    const mwIndex* jc = mxGetJc(a);
    Csc c;
    c.colStarts.assign(jc, jc + mxGetN(a) + 1);
    const mwIndex count = c.colStarts.back();
    c.rowIndices.assign(mxGetIr(a), mxGetIr(a) + count);
    c.values.assign(mxGetPr(a), mxGetPr(a) + count);
    return c;
}

inline std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Equal bit for bit, element by element (so NaN equals the same NaN and -0.0 differs
// from 0.0).
inline ::testing::AssertionResult same_bits(const std::vector<double>& actual,
                                            const std::vector<double>& expected) {
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " elements, expected " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (bits(actual[i]) != bits(expected[i])) {
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// A full real double column holding exactly `expected`, bit for bit: the form of both
// sweeps' results.
inline ::testing::AssertionResult is_label_column(const mxArray* a,
                                                  const std::vector<double>& expected) {
    if (mxGetClassID(a) != mxDOUBLE_CLASS || mxIsComplex(a) || mxIsSparse(a)) {
        return ::testing::AssertionFailure() << "not a real full double array";
    }
    if (mxGetNumberOfDimensions(a) != 2 || mxGetM(a) != expected.size() || mxGetN(a) != 1) {
        return ::testing::AssertionFailure()
               << "of size " << mxGetM(a) << " by " << mxGetN(a) << ", expected "
               << expected.size() << " by 1";
    }
    return same_bits(elements(a), expected);
}

// A test name made of a case's `name` field: every character that is not a letter or a
// digit becomes an underscore.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string s = info.param.name;
    for (char& ch : s) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return s;
}

// --- Calling the module --------------------------------------------------------------------

inline const standin::Module& module_under_test() {
    static const standin::Module m(MSLABEL_MODULE);
    return m;
}

inline CallResult call(int outputs, const std::vector<const mxArray*>& args) {
    return module_under_test().call(outputs, args);
}

// The one result of a call that must succeed, checked against the host's rules: no error,
// arguments unchanged, the output created by the routine.
inline ::testing::AssertionResult succeeded(const CallResult& r) {
    if (r.error) {
        return ::testing::AssertionFailure()
               << "raised " << r.error->identifier << ": " << r.error->message;
    }
    if (r.outOfMemory) return ::testing::AssertionFailure() << "ran out of memory";
    if (r.foreignOutput) return ::testing::AssertionFailure() << "output not created by the routine";
    if (r.argumentChanged) return ::testing::AssertionFailure() << "changed an argument";
    if (r.outputs.empty() || !r.outputs[0]) return ::testing::AssertionFailure() << "no result";
    return ::testing::AssertionSuccess();
}

// A call that raised the host error `identifier` with exactly `message`, created nothing
// that outlived it, and changed no argument.
inline ::testing::AssertionResult failed_with(const CallResult& r, const std::string& identifier,
                                              const std::string& message) {
    if (!r.error) return ::testing::AssertionFailure() << "raised no error";
    if (r.error->identifier != identifier || r.error->message != message) {
        return ::testing::AssertionFailure() << "raised " << r.error->identifier << ": \""
                                             << r.error->message << "\"";
    }
    if (r.argumentChanged) return ::testing::AssertionFailure() << "changed an argument";
    if (r.activity.creations != 0) {
        return ::testing::AssertionFailure() << "created " << r.activity.creations << " arrays";
    }
    return ::testing::AssertionSuccess();
}

// A call with no output requested: it returned without an error, made no host operation
// and created nothing.
inline ::testing::AssertionResult did_nothing(const CallResult& r) {
    if (r.error) {
        return ::testing::AssertionFailure()
               << "raised " << r.error->identifier << ": " << r.error->message;
    }
    if (r.activity.operations != 0 || r.activity.creations != 0) {
        return ::testing::AssertionFailure() << "made " << r.activity.operations
                                             << " host operations, created "
                                             << r.activity.creations << " arrays";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace fixtures

#endif
