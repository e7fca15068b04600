// What every mslabel routine shares on the host's side: the host's declarations, the views
// of host arrays (the view types themselves and the host-free helpers are in
// kernels/views.h, included here), the results created through the host, the argument
// tests, and the call protocol. Each routine's source src/NAME.cpp includes this header (and
// host/argument_readers.h when it reads arguments that several routines share) and its
// kernel's.
//
// Error identifiers: every error a routine raises has an identifier NAME:line_NN or
// NAME:mnemonic. The numbers of the line_NN identifiers are not source positions: they are
// a fixed interface, documented in the README, that callers match on, and they never change
// when the code moves.
//
// The header builds against three hosts: the stand-in host (mxapi/mx_api.h), and GNU Octave
// or MATLAB through their own mex.h (the build defines MSLABEL_REAL_HOST for those).
#ifndef MSLABEL_HOST_H
#define MSLABEL_HOST_H

#if defined(MSLABEL_REAL_HOST)
#include "mex.h"
#else
#include "mxapi/mx_api.h"
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "kernels/interrupt.h"
#include "kernels/views.h"

#if defined(HAVE_OCTAVE)  // defined by Octave's mex.h
#include "quit.h"
#elif defined(__ELF__)
// MATLAB's own query of a pending Ctrl-C, in its libut. Undocumented, so it is referenced
// weakly: the module needs no library beyond libmx, libmex and libmat, and where the host
// process has no such function the reference is null and no question is asked. The
// stand-in host defines it, for the tests.
extern "C" bool utIsInterruptPending(void) __attribute__((weak));
#endif

namespace mslabel {

// The host's index type read as mslabel::Index (kernels/views.h). MATLAB's mwIndex is
// unsigned and Octave's is signed; an array of either may be read and written through an
// unsigned integer of its size, so the views convert once here and the kernels never see
// the difference.
static_assert(sizeof(mwIndex) == sizeof(Index) && sizeof(mwSize) == 8,
              "mslabel needs a host with 64-bit sizes and indices");

// --- Views of host arrays ------------------------------------------------------------------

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

// The elements of a full double array as numbers (labels, aggregates, a visiting order).
inline NumberView number_view(const mxArray* a) {
    return {static_cast<Size>(mxGetNumberOfElements(a)), mxGetPr(a)};
}

static_assert(sizeof(mxLogical) == 1, "a logical element is one byte");

// The elements of a full logical array as marks.
inline MarkView mark_view(const mxArray* a) {
    return {static_cast<Size>(mxGetNumberOfElements(a)),
            reinterpret_cast<const unsigned char*>(mxGetLogicals(a))};
}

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

// The same, as a view for a kernel to write.
inline DenseResult create_dense(mxArray*& slot, Size rows, Size cols) {
    return {rows, cols, create_double_matrix(slot, rows, cols)};
}

// A new 1-by-count logical row, all false, as marks for a kernel to write.
inline MarkResult create_logical_row(mxArray*& slot, Size count) {
    slot = mxCreateLogicalMatrix(1, static_cast<mwSize>(count));
    return {count, reinterpret_cast<unsigned char*>(mxGetLogicals(slot))};
}

// A new count-by-1 logical column, all false, as marks for a kernel to write.
inline MarkResult create_logical_column(mxArray*& slot, Size count) {
    slot = mxCreateLogicalMatrix(static_cast<mwSize>(count), 1);
    return {count, reinterpret_cast<unsigned char*>(mxGetLogicals(slot))};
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

// Whether the array is [] (a real full double with no element) or a full logical array of
// `count` elements.
inline bool is_empty_or_logical(const mxArray* a, Size count) {
    return is_empty_double(a) ||
           (mxIsLogical(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == count);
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
// error call never returns, but the hosts do not declare it [[noreturn]]; the abort after
// it keeps this function's promise should a host ever return.
[[noreturn]] inline void raise_error(const char* identifier, const char* message) {
    mexErrMsgIdAndTxt(identifier, "%s", message);
    std::abort();  // not reached: the host's error call unwinds or jumps back to the host
}

// --- Interrupts ----------------------------------------------------------------------------
// A long kernel asks the host, through an InterruptCheck, whether the user pressed Ctrl-C;
// once it has stopped on that and released its memory, the binding ends the call with
// raise_interrupt. Octave's flag is the one its own SIGINT handler sets, and its own
// interrupt then ends the command as Ctrl-C ends any other, the session staying at its
// prompt; the results made so far are freed by the host. MATLAB is asked through
// utIsInterruptPending where the process has it; a host that offers neither (a Windows
// build) is never asked, and its calls run to their end.

inline bool host_interrupt_pending(void*) {
#if defined(HAVE_OCTAVE)
    return octave_interrupt_state > 0;
#elif defined(__ELF__)
    return utIsInterruptPending != nullptr && utIsInterruptPending();
#else
    return false;
#endif
}

inline InterruptCheck host_interrupt_check() { return InterruptCheck{host_interrupt_pending, nullptr}; }

// Ends the call on the user's interrupt: Octave's own interrupt, else (or should that ever
// return) the error `identifier` "interrupted by the user (Ctrl-C)".
[[noreturn]] inline void raise_interrupt(const char* identifier) {
#if defined(HAVE_OCTAVE)
    octave_quit();
#endif
    raise_error(identifier, "interrupted by the user (Ctrl-C)");
}

// --- Calls back into the host ---------------------------------------------------------------
// A host error raised in a call back into the host (mexCallMATLAB) while the core runs is
// caught there, so that it does not unwind through the core, and raised again by raise()
// once the core has returned and freed its memory: Octave's interrupt as Octave's
// interrupt, std::bad_alloc as the host's out-of-memory error, and any other error as the
// error `identifier`, its message followed by the caught error's text where it has one (a
// std::exception's, as Octave's errors are). On a host other than Octave, an interrupt
// then pending ends the call as raise_interrupt does.
class HostFailure {
public:
    // Calls f(); false when it raised, what it raised being kept.
    template <class F>
    bool call(F&& f) {
        try {
            f();
            return true;
#if defined(HAVE_OCTAVE)
        } catch (const octave::interrupt_exception&) {
            interrupted_ = true;
#endif
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        } catch (const std::exception& e) {
            other_ = true;
            std::strncpy(text_, e.what(), sizeof text_ - 1);
        } catch (...) {
            other_ = true;
        }
        return false;
    }

    bool caught() const { return interrupted_ || outOfMemory_ || other_; }

    [[noreturn]] void raise(const char* identifier, const char* message) const {
#if defined(HAVE_OCTAVE)
        if (interrupted_) throw octave::interrupt_exception();
#endif
        if (outOfMemory_) throw std::bad_alloc();
        if (interrupted_ || host_interrupt_pending(nullptr)) raise_interrupt(identifier);
        if (text_[0] != '\0') {
            mexErrMsgIdAndTxt(identifier, "%s: %s", message, text_);
        }
        raise_error(identifier, message);
    }

private:
    bool interrupted_ = false;
    bool outOfMemory_ = false;
    bool other_ = false;
    char text_[512] = {};
};

// --- Call protocol -------------------------------------------------------------------------

// What the protocol needs to know of a routine: its fixed argument count, the identifiers
// of its two protocol errors, and how many outputs it may give (one, for most routines).
struct Protocol {
    int inputs;
    const char* wrongInputCountId;
    const char* wrongOutputCountId;
    int maxOutputs = 1;
};

// Runs the protocol shared by every routine: the argument count is tested first; with no
// output requested the routine returns at once (the result is false), before any argument
// is tested; otherwise exactly one output must be requested, or from 1 to maxOutputs for a
// routine of several outputs.
inline bool begin_call(const Protocol& routine, int nlhs, int nrhs) {
    if (nrhs != routine.inputs) {
        mexErrMsgIdAndTxt(routine.wrongInputCountId, "must have %d inputs", routine.inputs);
    }
    if (nlhs == 0) return false;
    if (nlhs > routine.maxOutputs) {
        if (routine.maxOutputs == 1) {
            mexErrMsgIdAndTxt(routine.wrongOutputCountId, "must have exactly %d output", 1);
        }
        mexErrMsgIdAndTxt(routine.wrongOutputCountId, "must have at most %d outputs",
                          routine.maxOutputs);
    }
    return true;
}

}  // namespace mslabel

#endif
