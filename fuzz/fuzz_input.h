// Turning a fuzzer's bytes into a call: a reader that hands out small choices and numbers
// meant to hurt, and builders for every kind of host array a caller could pass. Each target
// builds a nearly valid call most of the time and lets the bytes spoil it here and there,
// since that is where faults hide: a wrong class, a size one off, a value past a limit.
#ifndef MSLABEL_FUZZ_INPUT_H
#define MSLABEL_FUZZ_INPUT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "loader.h"

namespace fuzz {

using standin::Array;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoTo53 = 9007199254740992.0;
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Reads the fuzzer's bytes front to back; past the end every byte reads as 0, so that a short
// input still decodes to a whole call (the most ordinary one).
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // True for `in256` out of 256 byte values; a byte past the end gives true, the
    // ordinary path, whenever in256 > 0.
    bool usually(unsigned in256) { return byte() < in256; }

    // A whole number from 0 to count - 1 (count > 0).
    std::size_t below(std::size_t count) { return byte() % count; }

    // A double from the raw bits of the next eight bytes: any pattern at all.
    double raw_double() {
        std::uint64_t b = 0;
        for (int i = 0; i < 8; ++i) b = (b << 8) | byte();
        double x;
        std::memcpy(&x, &b, sizeof x);
        return x;
    }

    // A value chosen to hurt: the non-finite ones, signed zeros, the edges of exact integers
    // and of 64-bit counts, huge, tiny, negative and fractional values, or raw bits.
    double hurtful() {
        static const double kValues[] = {
            kNaN, kInf, -kInf, -0.0, 0.0, 1.0, -1.0, 0.5, -0.5, 2.9, -2.9,
            kTwoTo53, kTwoTo53 + 2, -kTwoTo53, kTwoTo63, kTwoTo64, -kTwoTo63,
            1e300, -1e300, 4.9406564584124654e-324, std::numeric_limits<double>::max(),
            0.99999999999999989, 1e-300, 7.0,
        };
        constexpr std::size_t kCount = sizeof kValues / sizeof kValues[0];
        const std::size_t i = below(kCount + 1);
        return i < kCount ? kValues[i] : raw_double();
    }

    // A small whole or half number, from -2 to 9.5: ordinary costs and weights.
    double small() { return (static_cast<double>(below(24)) - 4.0) / 2.0; }

    // Mostly small values, sometimes hurtful ones.
    double value() { return usually(208) ? small() : hurtful(); }

    // A label among `labelCount` labels, counted from 1: usually valid, otherwise one that
    // names no label (0, negative, NaN, L + 1 and beyond) or a fraction.
    double label(std::size_t labelCount) {
        if (usually(192)) return static_cast<double>(1 + below(labelCount == 0 ? 1 : labelCount));
        switch (below(6)) {
            case 0: return 0.0;
            case 1: return static_cast<double>(labelCount + 1);
            case 2: return static_cast<double>(labelCount) + 0.5;
            case 3: return 1.9;
            default: return hurtful();
        }
    }

    // Usually `n`; otherwise a size one off (clearing `exact`).
    std::size_t near(std::size_t n, bool& exact) {
        if (usually(236)) return n;
        exact = false;
        return n > 0 && usually(128) ? n - 1 : n + 1;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// --- Arrays ------------------------------------------------------------------------------

inline Array full(mwSize rows, mwSize cols) { return Array(mxCreateDoubleMatrix(rows, cols, mxREAL)); }

inline double* doubles_of(const Array& a) { return mxGetPr(a.get()); }

// The sparse structure of one matrix: in every column a set of distinct rows, in ascending
// or shuffled order, maybe empty, maybe holding the diagonal.
struct Structure {
    std::vector<mwIndex> colStarts{0};
    std::vector<mwIndex> rowIndices;
};

inline Structure random_structure(Bytes& in, mwSize rows, mwSize cols) {
    Structure s;
    std::vector<mwIndex> all(rows);
    for (mwSize c = 0; c < cols; ++c) {
        const std::size_t count = rows == 0 ? 0 : in.below(rows + 1);
        std::iota(all.begin(), all.end(), mwIndex{0});
        // A partial shuffle picks `count` distinct rows.
        for (std::size_t i = 0; i < count; ++i) std::swap(all[i], all[i + in.below(rows - i)]);
        std::vector<mwIndex> picked(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        if (in.usually(160)) std::sort(picked.begin(), picked.end());
        s.rowIndices.insert(s.rowIndices.end(), picked.begin(), picked.end());
        s.colStarts.push_back(s.rowIndices.size());
    }
    return s;
}

// A real sparse double matrix of the given structure; `value` gives each stored value.
template <typename Value>
Array sparse_double(const Structure& s, mwSize rows, mwSize cols, Value value) {
    Array a(mxCreateSparse(rows, cols, s.rowIndices.size(), mxREAL));
    std::copy(s.colStarts.begin(), s.colStarts.end(), mxGetJc(a.get()));
    std::copy(s.rowIndices.begin(), s.rowIndices.end(), mxGetIr(a.get()));
    double* pr = mxGetPr(a.get());
    for (std::size_t p = 0; p < s.rowIndices.size(); ++p) pr[p] = value();
    return a;
}

// Any array a confused caller could pass in place of a valid one: every class and storage,
// complex, N-d, and empties of every shape, with sizes near `hint` or wild.
inline Array hostile_array(Bytes& in, mwSize hint) {
    auto size = [&]() -> mwSize {
        switch (in.below(4)) {
            case 0: return 0;
            case 1: return hint;
            case 2: return hint + 1;
            default: return in.below(5);
        }
    };
    const mwSize m = size(), n = size();
    switch (in.below(13)) {
        case 0: {
            Array a = full(m, n);
            for (mwSize i = 0; i < m * n; ++i) doubles_of(a)[i] = in.value();
            return a;
        }
        case 1: {
            const Structure s = random_structure(in, m, n);
            return sparse_double(s, m, n, [&] { return in.value(); });
        }
        case 2: return Array(mxCreateDoubleMatrix(m, n, mxCOMPLEX));
        case 3: {
            Array a(mxCreateSparse(m, n, 0, mxCOMPLEX));
            std::fill_n(mxGetJc(a.get()), n + 1, mwIndex{0});
            return a;
        }
        case 4: {
            Array a(mxCreateLogicalMatrix(m, n));
            for (mwSize i = 0; i < m * n; ++i) mxGetLogicals(a.get())[i] = in.usually(128);
            return a;
        }
        case 5: {
            const Structure s = random_structure(in, m, n);
            Array a(mxCreateSparseLogicalMatrix(m, n, s.rowIndices.size()));
            std::copy(s.colStarts.begin(), s.colStarts.end(), mxGetJc(a.get()));
            std::copy(s.rowIndices.begin(), s.rowIndices.end(), mxGetIr(a.get()));
            return a;
        }
        case 6: {  // single, or an integer class, with raw element bytes
            struct NumericClass {
                mxClassID id;
                std::size_t bytes;
            };
            static const NumericClass kClasses[] = {
                {mxSINGLE_CLASS, 4}, {mxINT8_CLASS, 1},   {mxUINT8_CLASS, 1},
                {mxINT16_CLASS, 2},  {mxUINT16_CLASS, 2}, {mxINT32_CLASS, 4},
                {mxUINT32_CLASS, 4}, {mxINT64_CLASS, 8},  {mxUINT64_CLASS, 8}};
            const NumericClass& c = kClasses[in.below(9)];
            const mwSize dims[2] = {m, n};
            Array a(mxCreateNumericArray(2, dims, c.id, mxREAL));
            auto* bytes = static_cast<unsigned char*>(mxGetData(a.get()));
            for (std::size_t i = 0; bytes && i < m * n * c.bytes; ++i) bytes[i] = in.byte();
            return a;
        }
        case 7: {
            const mwSize dims[2] = {m, n};
            Array a(mxCreateCharArray(2, dims));
            auto* chars = static_cast<char16_t*>(mxGetData(a.get()));
            for (mwSize i = 0; chars && i < m * n; ++i) chars[i] = static_cast<char16_t>(in.byte());
            return a;
        }
        case 8: return Array(mxCreateCellMatrix(m, n));
        case 9: return Array(mxCreateStructMatrix(m, n, 0, nullptr));
        case 10: return Array(standin::create_function_handle());
        case 11: {  // N-d double, with a last dimension of 0, 2 or 3
            const mwSize dims[3] = {m, n, static_cast<mwSize>(in.below(2) == 0 ? 0 : 2 + in.below(2))};
            Array a(mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxREAL));
            const std::size_t count = mxGetNumberOfElements(a.get());
            for (std::size_t i = 0; i < count; ++i) doubles_of(a)[i] = in.value();
            return a;
        }
        default: {  // an empty double of every shape
            static const mwSize kShapes[][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 3}, {3, 0}};
            const auto& shape = kShapes[in.below(5)];
            return full(shape[0] == 3 ? hint : shape[0], shape[1] == 3 ? hint : shape[1]);
        }
    }
}

// `count` doubles from `element`, as a column, a row, a 2-by-(count/2) matrix or a
// 1-by-1-by-count array: label vectors and visiting orders may have any shape.
template <typename Element>
Array any_shape(Bytes& in, mwSize count, Element element) {
    mwSize dims[3] = {count, 1, 1};
    switch (in.below(4)) {
        case 1: dims[0] = 1; dims[1] = count; break;
        case 2: if (count % 2 == 0) { dims[0] = 2; dims[1] = count / 2; } break;
        case 3: dims[0] = 1; dims[2] = count; break;
        default: break;
    }
    Array a(mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxREAL));
    for (mwSize i = 0; i < count; ++i) doubles_of(a)[i] = element();
    return a;
}

// A full real double matrix with elements from `element`, column-major.
template <typename Element>
Array full_of(mwSize rows, mwSize cols, Element element) {
    Array a = full(rows, cols);
    for (mwSize i = 0; i < rows * cols; ++i) doubles_of(a)[i] = element();
    return a;
}

// --- Calls -------------------------------------------------------------------------------

// A call as a host makes it: the number of outputs and the arguments. `wellFormed` is true
// while every argument is of the valid kind with consistent sizes and the counts are right,
// so that the outcome is fully known.
struct Call {
    int outputs = 1;
    std::vector<Array> args;
    bool wellFormed = true;

    std::vector<const mxArray*> argv() const {
        std::vector<const mxArray*> v;
        for (const Array& a : args) v.push_back(a.get());
        return v;
    }
};

// Chooses the counts: usually the outputs already set and the routine's argument count;
// otherwise 0 to maxOutputs + 2 outputs (valid from 1 to maxOutputs) and 0 to 6 arguments,
// the missing ones filled with hostile arrays and the extra ones dropped.
inline void spoil_counts(Bytes& in, Call& call, mwSize hint, int maxOutputs = 1) {
    if (!in.usually(224)) {
        call.outputs = static_cast<int>(in.below(static_cast<std::size_t>(maxOutputs) + 3));
        if (call.outputs < 1 || call.outputs > maxOutputs) call.wellFormed = false;
    }
    if (!in.usually(232)) {
        const std::size_t count = in.below(7);
        if (count != call.args.size()) call.wellFormed = false;
        while (call.args.size() > count) call.args.pop_back();
        while (call.args.size() < count) call.args.push_back(hostile_array(in, hint));
    }
}

// Usually `valid`; now and then a hostile array in its place, which makes the call
// ill-formed.
inline Array maybe_hostile(Bytes& in, Call& call, mwSize hint, Array valid) {
    if (in.usually(236)) return valid;
    call.wellFormed = false;
    return hostile_array(in, hint);
}

// The unary costs, pair costs and couplings of label_energy, aggregate_costs and
// label_sweeps, nearly valid: U N-by-L under Potts (V = []), else L-by-N with V L-by-L;
// W N-by-N.
inline void add_cost_problem(Bytes& in, Call& call, mwSize n, mwSize labels, bool potts) {
    const mwSize uNodes = in.near(n, call.wellFormed), vSide = in.near(labels, call.wellFormed);
    call.args.push_back(maybe_hostile(in, call, n,
                                      potts ? full_of(uNodes, labels, [&] { return in.value(); })
                                            : full_of(labels, uNodes, [&] { return in.value(); })));
    call.args.push_back(maybe_hostile(in, call, labels,
                                      potts ? full(0, 0) : full_of(vSide, vSide, [&] { return in.value(); })));
    const Structure s = random_structure(in, n, n);
    call.args.push_back(maybe_hostile(in, call, n, sparse_double(s, n, n, [&] { return in.value(); })));
}

}  // namespace fuzz

#endif
