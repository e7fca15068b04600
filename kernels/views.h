// What the kernels share, with no host in sight: sizes, the views through which a kernel
// reads its inputs and writes its result (raw arrays with their sizes), and the small
// helpers every kernel may use. This header includes no host header, so that the kernels
// build and are tested without any host library; host/mslabel_host.h builds the views from
// host arrays.
#ifndef MSLABEL_KERNELS_VIEWS_H
#define MSLABEL_KERNELS_VIEWS_H

#include "exact_arithmetic.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace mslabel {

// Sizes, counts and index arithmetic are unsigned 64-bit.
using Size = std::uint64_t;

// A sparse matrix's row indices and column starts, as unsigned 64-bit integers. MATLAB's
// mwIndex is std::size_t, and Octave's a signed 64-bit integer that may be read through its
// unsigned counterpart; host/mslabel_host.h checks that the host's index has this size.
using Index = std::size_t;
static_assert(sizeof(Index) == 8, "mslabel needs 64-bit sizes and indices");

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

// A full real double matrix under construction: the same layout, writable.
struct DenseResult {
    Size rows;
    Size cols;
    double* data;
};

// One label per node, counted from 1, in storage order whatever the array's shape.
struct LabelVector {
    Size count;
    double* labels;
};

// `count` doubles read in storage order whatever the array's shape: labels, aggregates, a
// visiting order. Where the numbers are optional (labels), null `values` stands for none.
struct NumberView {
    Size count;
    const double* values;
};

// `count` marks, a byte each, nonzero for true: a host's logical array, read.
struct MarkView {
    Size count;
    const unsigned char* marks;
};

// `count` marks under construction, all false (0) on entry; a kernel writes 1 for true,
// the byte of true in the logical types of the hosts (bool, or unsigned char).
struct MarkResult {
    Size count;
    unsigned char* marks;
};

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

// The 0-based index of a number counted from 1: a label, an aggregate, a node of a
// visiting order. The caller has tested that x lies in [1, 2^64) (a fraction names its whole
// part), so the conversion is in range.
inline Size index_from_one(double x) { return static_cast<Size>(x) - 1; }

// --- Scratch memory ----------------------------------------------------------------------

// A zero-filled buffer of `count` elements of a trivial type T, owned for the scope it lives
// in. It allocates with the plain operator new and frees with the plain operator delete,
// not through std::allocator, whose inline code at -O0 calls library symbols newer than the
// C++ run-time MATLAB bundles provides (std::__throw_bad_array_new_length, GLIBCXX_3.4.29).
// A count whose bytes cannot be counted, or memory that cannot be had, is reported as
// std::bad_alloc: the only exception a routine lets through to the host, which reports it
// (Octave as its out-of-memory error, MATLAB as an unexpected standard exception from the
// MEX file).
template <typename T>
class ScratchBuffer {
    static_assert(std::is_trivial<T>::value, "a scratch buffer holds plain values");

public:
    explicit ScratchBuffer(Size count) : count_(count) {
        if (count == 0) return;
        if (count > static_cast<Size>(PTRDIFF_MAX) / sizeof(T)) throw std::bad_alloc();
        const auto bytes = static_cast<std::size_t>(count * sizeof(T));
        void* memory = ::operator new(bytes, std::nothrow);
        if (memory == nullptr) throw std::bad_alloc();
        std::memset(memory, 0, bytes);
        data_ = static_cast<T*>(memory);
    }
    ~ScratchBuffer() { ::operator delete(data_); }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    void swap(ScratchBuffer& other) {
        T* const data = data_;
        const Size count = count_;
        data_ = other.data_, count_ = other.count_;
        other.data_ = data, other.count_ = count;
    }

    T* data() const { return data_; }
    Size size() const { return count_; }
    T& operator[](Size i) const { return data_[i]; }
    T* begin() const { return data_; }
    T* end() const { return data_ + count_; }

private:
    T* data_ = nullptr;
    Size count_;
};

// A zero-filled scratch buffer of `count` elements (see ScratchBuffer).
template <typename T>
ScratchBuffer<T> scratch_buffer(Size count) {
    return ScratchBuffer<T>(count);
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

}  // namespace mslabel

#endif
