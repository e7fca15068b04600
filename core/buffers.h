// The core's memory: buffers that a run keeps for its whole length and that grow only when a
// level needs more than any level before it (so that every level of every cycle reuses the
// room of the cycles before), and lists that grow by doubling (the records). Both allocate
// with the plain operator new, as the kernels' ScratchBuffer does, and report memory that
// cannot be had as std::bad_alloc, the one exception that leaves the core.
#ifndef MSLABEL_CORE_BUFFERS_H
#define MSLABEL_CORE_BUFFERS_H

#include "kernels/exact_arithmetic.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "kernels/views.h"

namespace mslabel {
namespace core {

// Room for at least `count` elements of a plain type; the contents are not kept when the
// room grows.
template <typename T>
class Buffer {
    static_assert(std::is_trivially_copyable<T>::value, "a buffer holds plain values");

public:
    Buffer() = default;
    ~Buffer() { ::operator delete(data_); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Makes room for `count` elements and returns it, zero-filled when `zero` is set.
    T* room(Size count, bool zero = false) {
        if (count > capacity_) {
            if (count > static_cast<Size>(PTRDIFF_MAX) / sizeof(T)) throw std::bad_alloc();
            // A little more than asked, so that a level that grows by a few entries from one
            // cycle to the next does not allocate each time.
            Size grown = count + count / 8;
            if (grown > static_cast<Size>(PTRDIFF_MAX) / sizeof(T)) grown = count;
            void* memory = ::operator new(static_cast<std::size_t>(grown * sizeof(T)), std::nothrow);
            if (memory == nullptr) throw std::bad_alloc();
            ::operator delete(data_);
            data_ = static_cast<T*>(memory);
            capacity_ = grown;
        }
        if (zero && count > 0) std::memset(static_cast<void*>(data_), 0, count * sizeof(T));
        return data_;
    }

    T* data() const { return data_; }
    Size capacity() const { return capacity_; }

private:
    T* data_ = nullptr;
    Size capacity_ = 0;
};

// A list that grows at its end, its elements kept.
template <typename T>
class List {
    static_assert(std::is_trivially_copyable<T>::value, "a list holds plain values");

public:
    List() = default;
    ~List() { ::operator delete(data_); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    void push(const T& x) {
        if (size_ == capacity_) grow();
        data_[size_++] = x;
    }
    void clear() { size_ = 0; }

    const T* data() const { return data_; }
    T* data() { return data_; }
    Size size() const { return size_; }
    const T& operator[](Size i) const { return data_[i]; }
    T& operator[](Size i) { return data_[i]; }
    T& back() { return data_[size_ - 1]; }

private:
    void grow() {
        const Size wanted = capacity_ == 0 ? 16 : 2 * capacity_;
        if (wanted > static_cast<Size>(PTRDIFF_MAX) / sizeof(T)) throw std::bad_alloc();
        void* memory = ::operator new(static_cast<std::size_t>(wanted * sizeof(T)), std::nothrow);
        if (memory == nullptr) throw std::bad_alloc();
        if (size_ > 0) std::memcpy(memory, static_cast<const void*>(data_), size_ * sizeof(T));
        ::operator delete(data_);
        data_ = static_cast<T*>(memory);
        capacity_ = wanted;
    }

    T* data_ = nullptr;
    Size size_ = 0;
    Size capacity_ = 0;
};

// A sparse matrix that the core owns: compressed columns, rows ascending in each column.
struct OwnedCsc {
    Size rows = 0;
    Size cols = 0;
    Buffer<Index> colStarts;
    Buffer<Index> rowIndices;
    Buffer<double> values;

    // Room for a rows-by-cols matrix of up to `entries` entries.
    void shape(Size r, Size c, Size entries) {
        rows = r;
        cols = c;
        colStarts.room(c + 1);
        rowIndices.room(entries);
        values.room(entries);
    }
    CscView view() const {
        return {rows, cols, colStarts.data(), rowIndices.data(), values.data()};
    }
    CscResult result(Size capacity) {
        return {rows, cols, capacity, colStarts.data(), rowIndices.data(), values.data()};
    }
};

}  // namespace core
}  // namespace mslabel

#endif
