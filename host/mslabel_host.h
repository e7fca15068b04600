// What every mslabel routine shares: the host's declarations, the views through which a
// routine reads its arguments and writes its result, the argument tests, and the call
// protocol. Each routine's source includes this header and nothing else of the project's
// host layer.
//
// The header builds against three hosts: the stand-in host (host/mx_api.h), and GNU Octave
// or MATLAB through their own mex.h (the build defines MSLABEL_REAL_HOST for those).
#ifndef MSLABEL_HOST_H
#define MSLABEL_HOST_H

// No multiply and add fused into one operation, on every compiler: the builds pass
// -ffp-contract=off to GCC and Clang; MSVC (not clang-cl) takes it from this pragma, which
// holds for the rest of the translation unit.
#if defined(_MSC_VER) && !defined(__clang__)
#pragma fp_contract(off)
#endif

#if defined(MSLABEL_REAL_HOST)
#include "mex.h"
#else
#include "mx_api.h"
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace mslabel {

// Sizes, counts and index arithmetic are unsigned 64-bit.
using Size = std::uint64_t;

// The host's index type as an unsigned 64-bit integer. MATLAB's mwIndex is unsigned and
// Octave's is signed; an array of either may be read and written through its unsigned
// counterpart, so the views convert once here and the routines never see the difference.
using Index = std::make_unsigned_t<mwIndex>;
static_assert(sizeof(Index) == 8, "mslabel needs a host with 64-bit sizes and indices");

// --- Views -------------------------------------------------------------------------------

// A full real double matrix, column-major: element (r, c) at data[r + c * rows].
struct DenseView {
    Size rows;
    Size cols;
    const double* data;
};

// A real sparse double matrix in compressed-sparse-column form. The entries of column j
// occupy positions colStarts[j] up to, not including, colStarts[j + 1].
struct CscView {
    Size rows;
    Size cols;
    const Index* colStarts;
    const Index* rowIndices;
    const double* values;
};

// A sparse result under construction: the same layout, writable, with room for
// `capacity` entries.
struct CscResult {
    Size rows;
    Size cols;
    Size capacity;
    Index* colStarts;
    Index* rowIndices;
    double* values;
};

// One label per node, counted from 1, in storage order whatever the array's shape.
struct LabelVector {
    Size count;
    double* labels;
};

inline DenseView dense_view(const mxArray* a) {
    return {static_cast<Size>(mxGetM(a)), static_cast<Size>(mxGetN(a)), mxGetPr(a)};
}

inline CscView csc_view(const mxArray* a) {
    return {static_cast<Size>(mxGetM(a)), static_cast<Size>(mxGetN(a)),
            reinterpret_cast<const Index*>(mxGetJc(a)), reinterpret_cast<const Index*>(mxGetIr(a)),
            mxGetPr(a)};
}

// The elements of a full double array, in storage order.
inline const double* doubles(const mxArray* a) { return mxGetPr(a); }

// --- Results: each is created through the host and stored in the output slot at once, so
// that from then on the host owns it. ------------------------------------------------------

// A new count-by-1 label column holding a copy of the `count` labels of `labels`, taken in
// storage order whatever its shape.
inline LabelVector create_label_column(mxArray*& slot, const mxArray* labels, Size count) {
    slot = mxCreateDoubleMatrix(static_cast<mwSize>(count), 1, mxREAL);
    const LabelVector result{count, mxGetPr(slot)};
    if (count > 0) std::memcpy(result.labels, doubles(labels), count * sizeof(double));
    return result;
}

inline CscResult create_sparse(mxArray*& slot, Size rows, Size cols, Size capacity) {
    slot = mxCreateSparse(static_cast<mwSize>(rows), static_cast<mwSize>(cols),
                          static_cast<mwSize>(capacity), mxREAL);
    return {rows,
            cols,
            capacity,
            reinterpret_cast<Index*>(mxGetJc(slot)),
            reinterpret_cast<Index*>(mxGetIr(slot)),
            mxGetPr(slot)};
}

// A new rows-by-cols full real double matrix, all zero.
inline double* create_double_matrix(mxArray*& slot, Size rows, Size cols) {
    slot = mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
    return mxGetPr(slot);
}

inline mxLogical* create_logical_row(mxArray*& slot, Size count) {
    slot = mxCreateLogicalMatrix(1, static_cast<mwSize>(count));
    return mxGetLogicals(slot);
}

// --- Argument tests --------------------------------------------------------------------------
// Each test makes its host queries in the order written and stops at the first that fails.

inline bool is_double_class(const mxArray* a) { return mxGetClassID(a) == mxDOUBLE_CLASS; }

// Real, full, of class double, two-dimensional (U and V of the sweeps).
inline bool is_real_full_double_matrix(const mxArray* a) {
    return !mxIsComplex(a) && !mxIsSparse(a) && is_double_class(a) &&
           mxGetNumberOfDimensions(a) == 2;
}

// Real, full, of class double, any number of dimensions (label vectors, visiting orders).
inline bool is_real_full_double(const mxArray* a) {
    return !mxIsComplex(a) && !mxIsSparse(a) && is_double_class(a);
}

// Real, sparse and of class double. A sparse logical array is refused, since its values are
// not doubles.
inline bool is_real_sparse_double(const mxArray* a) {
    return !mxIsComplex(a) && mxIsSparse(a) && is_double_class(a);
}

// Whether the host can read the array's first element as a double (numeric, logical or
// char). Cells, structs and function handles cannot be read so.
inline bool is_readable_as_double(const mxArray* a) {
    return mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a);
}

// A real full double array with no element: the [] that stands for "none" (no labels, no
// pair-cost matrix).
inline bool is_empty_double(const mxArray* a) {
    return is_real_full_double(a) && mxGetNumberOfElements(a) == 0;
}

// Whether the row indices of every column ascend strictly (no row stored twice), as MATLAB
// and Octave keep them; a routine whose result copies a column's rows in stored order needs it.
inline bool rows_ascend(const CscView& m) {
    for (Size j = 0; j < m.cols; ++j) {
        for (Size k = m.colStarts[j] + 1; k < m.colStarts[j + 1]; ++k) {
            if (!(m.rowIndices[k - 1] < m.rowIndices[k])) return false;
        }
    }
    return true;
}

// Whether each of `count` doubles is a whole number from 1 to `limit` (NaN fails), tested on
// the doubles themselves so that only values in range are ever converted.
inline bool whole_numbers_in_range(const double* x, Size count, Size limit) {
    const double top = static_cast<double>(limit);
    for (Size i = 0; i < count; ++i) {
        if (!(x[i] >= 1.0 && x[i] <= top && x[i] == std::floor(x[i]))) return false;
    }
    return true;
}

// Raises a host error under `identifier` with a message that formats nothing. The host's
// error call never returns.
inline void raise_error(const char* identifier, const char* message) {
    mexErrMsgIdAndTxt(identifier, "%s", message);
}

// --- Conversions -------------------------------------------------------------------------

constexpr double kTwoTo64 = 18446744073709551616.0;

// Truncates a double toward zero into an unsigned 64-bit integer when the result is
// representable: x above -1 and below 2^64. Returns false otherwise (NaN included), so that
// no out-of-range double is ever converted.
inline bool truncate_to_size(double x, Size& out) {
    if (!(x > -1.0 && x < kTwoTo64)) return false;
    out = x > 0.0 ? static_cast<Size>(x) : 0;
    return true;
}

// --- Scratch memory ----------------------------------------------------------------------

// A zero-filled buffer of `count` elements. A count the library cannot hold is reported as
// an allocation failure: std::bad_alloc is the only exception a routine lets through to the
// host, which reports it (Octave as its out-of-memory error, MATLAB as an unexpected
// standard exception from the MEX file).
template <typename T>
std::vector<T> scratch_buffer(Size count) {
    if (count > std::vector<T>().max_size()) throw std::bad_alloc();
    return std::vector<T>(static_cast<typename std::vector<T>::size_type>(count));
}

// --- Prefetching -------------------------------------------------------------------------

// Asks the processor to bring the cache line holding `address` in ahead of its use (a hint
// only: it reads nothing and never faults). For the scattered reads that the hardware
// prefetcher cannot foresee. Compilers without the builtin get no hint.
inline void prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// --- Call protocol -------------------------------------------------------------------------

// What the protocol needs to know of a routine: its fixed argument count and the
// identifiers of its two protocol errors.
struct Protocol {
    int inputs;
    const char* wrongInputCountId;
    const char* wrongOutputCountId;
};

// Runs the protocol shared by every routine: the argument count is tested first; with no
// output requested the routine returns at once (the result is false), before any argument
// is tested; otherwise exactly one output must be requested.
inline bool begin_call(const Protocol& routine, int nlhs, int nrhs) {
    if (nrhs != routine.inputs) {
        mexErrMsgIdAndTxt(routine.wrongInputCountId, "must have %d inputs", routine.inputs);
    }
    if (nlhs == 0) return false;
    if (nlhs != 1) mexErrMsgIdAndTxt(routine.wrongOutputCountId, "must have exactly %d output", 1);
    return true;
}

}  // namespace mslabel

#endif
