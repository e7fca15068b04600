// libmx of the stand-in host: the array model and the host's array operations.
//
// An array has a class, a complexity flag, a storage (full or sparse) and at least two
// dimensions. Full arrays hold their elements column-major; sparse ones (double or logical,
// two-dimensional) hold column starts, row indices and `nzmax` stored values.
//
// Where the real hosts differ or leave a detail open, the stand-in is strict so that a
// routine that leans on it shows in the tests:
// - a new sparse array asks for exactly the room requested (no minimum of one entry), and
//   its column starts, row indices and values are filled with poison, not zeros;
// - mxGetPr, mxGetIr, mxGetJc and mxGetLogicals give a null pointer for arrays that have no
//   such data (mxGetPr of a non-double array, mxGetIr of a full one);
// - mxGetScalar of a cell, a struct or a function handle raises a host error with an empty
//   identifier, as Octave does.
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "standin.h"

// One element of a logical array. std::vector<bool> packs bits, so the elements are kept
// in this one-byte record and handed out as mxLogical.
struct LogicalElement {
    mxLogical value;
    bool operator==(const LogicalElement& o) const { return value == o.value; }
    bool operator!=(const LogicalElement& o) const { return value != o.value; }
};
static_assert(sizeof(LogicalElement) == sizeof(mxLogical), "a logical element is one byte");

struct mxArray_tag {
    mxClassID classId = mxDOUBLE_CLASS;
    bool complex = false;
    bool sparse = false;
    std::vector<mwSize> dims;
    std::vector<double> real;         // double class: elements, or a sparse array's values
    std::vector<double> imag;         // complex double: the imaginary parts, likewise
    std::vector<LogicalElement> logicals;  // logical class
    std::vector<unsigned char> bytes;  // other numeric classes and char: raw elements
    std::vector<mwIndex> rowIndices;  // sparse only: nzmax entries
    std::vector<mwIndex> colStarts;   // sparse only: columns + 1 entries
    mwSize nzmax = 0;
};

namespace {

struct Recorder {
    bool active = false;
    standin::Activity activity;
    std::vector<mxArray*> created;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

// Every host operation counts itself while a call is being recorded.
void count_operation() {
    Recorder& r = recorder();
    if (r.active) ++r.activity.operations;
}

mxArray* track(mxArray* a) {
    Recorder& r = recorder();
    if (r.active) {
        ++r.activity.creations;
        r.created.push_back(a);
    }
    return a;
}

std::size_t element_size(mxClassID c) {
    switch (c) {
        case mxDOUBLE_CLASS:
        case mxINT64_CLASS:
        case mxUINT64_CLASS: return 8;
        case mxSINGLE_CLASS:
        case mxINT32_CLASS:
        case mxUINT32_CLASS: return 4;
        case mxINT16_CLASS:
        case mxUINT16_CLASS:
        case mxCHAR_CLASS: return 2;
        case mxINT8_CLASS:
        case mxUINT8_CLASS:
        case mxLOGICAL_CLASS: return 1;
        default: return 0;
    }
}

bool is_numeric_class(mxClassID c) { return c >= mxDOUBLE_CLASS && c <= mxUINT64_CLASS; }

// Product of sizes, refusing one that overflows: the host reports it as lack of memory.
mwSize checked_product(mwSize a, mwSize b) {
    if (b != 0 && a > std::numeric_limits<mwSize>::max() / b) {
        standin::raise_host_error("standin:outOfMemory", "array is too large");
    }
    return a * b;
}

template <typename T>
void resize_or_fail(std::vector<T>& v, mwSize count, const T& fill) {
    if (count > v.max_size()) standin::raise_host_error("standin:outOfMemory", "array is too large");
    try {
        v.assign(count, fill);
    } catch (const std::bad_alloc&) {
        standin::raise_host_error("standin:outOfMemory", "out of memory creating an array");
    }
}

// Dimensions as the host keeps them: at least two, trailing singletons past the second
// dropped.
std::vector<mwSize> normal_dims(mwSize ndim, const mwSize* dims) {
    std::vector<mwSize> d(dims, dims + ndim);
    while (d.size() < 2) d.push_back(d.empty() ? 0 : 1);
    while (d.size() > 2 && d.back() == 1) d.pop_back();
    return d;
}

mwSize element_count(const std::vector<mwSize>& dims) {
    mwSize n = 1;
    for (mwSize d : dims) n = checked_product(n, d);
    return n;
}

mxArray* new_full(std::vector<mwSize> dims, mxClassID c, bool complex) {
    auto* a = new mxArray;
    a->classId = c;
    a->complex = complex;
    a->dims = std::move(dims);
    const mwSize n = element_count(a->dims);
    if (c == mxDOUBLE_CLASS) {
        resize_or_fail(a->real, n, 0.0);
        if (complex) resize_or_fail(a->imag, n, 0.0);
    } else if (c == mxLOGICAL_CLASS) {
        resize_or_fail(a->logicals, n, LogicalElement{false});
    } else if (element_size(c) > 0) {
        resize_or_fail(a->bytes, checked_product(n, element_size(c) * (complex ? 2 : 1)),
                       static_cast<unsigned char>(0));
    }
    return track(a);
}

constexpr mwIndex kPoisonIndex = std::numeric_limits<mwIndex>::max();

mxArray* new_sparse(mwSize m, mwSize n, mwSize nzmax, mxClassID c, bool complex) {
    auto* a = new mxArray;
    a->classId = c;
    a->complex = complex;
    a->sparse = true;
    a->dims = {m, n};
    a->nzmax = nzmax;
    if (n == std::numeric_limits<mwSize>::max()) {
        standin::raise_host_error("standin:outOfMemory", "array is too large");
    }
    resize_or_fail(a->colStarts, n + 1, kPoisonIndex);
    resize_or_fail(a->rowIndices, nzmax, kPoisonIndex);
    if (c == mxDOUBLE_CLASS) {
        resize_or_fail(a->real, nzmax, std::numeric_limits<double>::quiet_NaN());
        if (complex) resize_or_fail(a->imag, nzmax, std::numeric_limits<double>::quiet_NaN());
    } else {
        resize_or_fail(a->logicals, nzmax, LogicalElement{true});
    }
    return track(a);
}

const char* class_name(mxClassID c) {
    switch (c) {
        case mxCELL_CLASS: return "cell";
        case mxSTRUCT_CLASS: return "struct";
        case mxFUNCTION_CLASS: return "function handle";
        default: return "unknown";
    }
}

template <typename T>
double first_as_double(const std::vector<unsigned char>& bytes) {
    T v;
    std::memcpy(&v, bytes.data(), sizeof v);
    return static_cast<double>(v);
}

}  // namespace

namespace standin {

void begin_recording() {
    Recorder& r = recorder();
    r.active = true;
    r.activity = {};
    r.created.clear();
}

std::vector<mxArray*> end_recording() {
    Recorder& r = recorder();
    r.active = false;
    return std::move(r.created);
}

Activity recorded_activity() { return recorder().activity; }

mxArray* create_function_handle() { return new_full({1, 1}, mxFUNCTION_CLASS, false); }

bool identical(const mxArray* a, const mxArray* b) {
    auto same_bits = [](const std::vector<double>& x, const std::vector<double>& y) {
        return x.size() == y.size() &&
               (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0);
    };
    if (a->classId != b->classId || a->complex != b->complex || a->sparse != b->sparse ||
        a->dims != b->dims || a->logicals != b->logicals || a->bytes != b->bytes ||
        !same_bits(a->imag, b->imag)) {
        return false;
    }
    if (!a->sparse) return same_bits(a->real, b->real);
    // Sparse: compare only what is stored, not the unused room.
    if (a->colStarts != b->colStarts) return false;
    const mwIndex stored = a->colStarts.back();
    if (stored > a->rowIndices.size() || stored > b->rowIndices.size()) return false;
    for (mwIndex p = 0; p < stored; ++p) {
        if (a->rowIndices[p] != b->rowIndices[p]) return false;
        if (a->classId == mxDOUBLE_CLASS &&
            std::memcmp(&a->real[p], &b->real[p], sizeof(double)) != 0) {
            return false;
        }
    }
    return true;
}

mxArray* duplicate(const mxArray* a) { return new mxArray(*a); }

}  // namespace standin

extern "C" {

bool mxIsComplex(const mxArray* a) {
    count_operation();
    return a->complex;
}

bool mxIsSparse(const mxArray* a) {
    count_operation();
    return a->sparse;
}

bool mxIsDouble(const mxArray* a) {
    count_operation();
    return a->classId == mxDOUBLE_CLASS;
}

bool mxIsNumeric(const mxArray* a) {
    count_operation();
    return is_numeric_class(a->classId);
}

bool mxIsLogical(const mxArray* a) {
    count_operation();
    return a->classId == mxLOGICAL_CLASS;
}

bool mxIsChar(const mxArray* a) {
    count_operation();
    return a->classId == mxCHAR_CLASS;
}

mxClassID mxGetClassID(const mxArray* a) {
    count_operation();
    return a->classId;
}

mwSize mxGetNumberOfDimensions(const mxArray* a) {
    count_operation();
    return a->dims.size();
}

const mwSize* mxGetDimensions(const mxArray* a) {
    count_operation();
    return a->dims.data();
}

std::size_t mxGetNumberOfElements(const mxArray* a) {
    count_operation();
    return element_count(a->dims);
}

std::size_t mxGetM(const mxArray* a) {
    count_operation();
    return a->dims[0];
}

std::size_t mxGetN(const mxArray* a) {
    count_operation();
    mwSize n = 1;
    for (std::size_t d = 1; d < a->dims.size(); ++d) n *= a->dims[d];
    return n;
}

mwSize mxGetNzmax(const mxArray* a) {
    count_operation();
    return a->sparse ? a->nzmax : element_count(a->dims);
}

double mxGetScalar(const mxArray* a) {
    count_operation();
    if (a->sparse) {
        if (a->colStarts.back() == 0) return 0.0;
        return a->classId == mxDOUBLE_CLASS ? a->real[0] : (a->logicals[0].value ? 1.0 : 0.0);
    }
    switch (a->classId) {
        case mxDOUBLE_CLASS: return a->real.empty() ? 0.0 : a->real[0];
        case mxLOGICAL_CLASS: return a->logicals.empty() ? 0.0 : (a->logicals[0].value ? 1.0 : 0.0);
        case mxCELL_CLASS:
        case mxSTRUCT_CLASS:
        case mxFUNCTION_CLASS:
        case mxUNKNOWN_CLASS:
        case mxVOID_CLASS:
            standin::raise_host_error(
                "", std::string("mxGetScalar: wrong type argument '") + class_name(a->classId) + "'");
        default: break;
    }
    if (a->bytes.empty()) return 0.0;
    switch (a->classId) {
        case mxSINGLE_CLASS: return first_as_double<float>(a->bytes);
        case mxINT8_CLASS: return first_as_double<std::int8_t>(a->bytes);
        case mxUINT8_CLASS: return first_as_double<std::uint8_t>(a->bytes);
        case mxINT16_CLASS: return first_as_double<std::int16_t>(a->bytes);
        case mxUINT16_CLASS:
        case mxCHAR_CLASS: return first_as_double<std::uint16_t>(a->bytes);
        case mxINT32_CLASS: return first_as_double<std::int32_t>(a->bytes);
        case mxUINT32_CLASS: return first_as_double<std::uint32_t>(a->bytes);
        case mxINT64_CLASS: return first_as_double<std::int64_t>(a->bytes);
        case mxUINT64_CLASS: return first_as_double<std::uint64_t>(a->bytes);
        default: return 0.0;
    }
}

double* mxGetPr(const mxArray* a) {
    count_operation();
    if (a->classId != mxDOUBLE_CLASS) return nullptr;
    return const_cast<double*>(a->real.data());
}

double* mxGetPi(const mxArray* a) {
    count_operation();
    if (a->classId != mxDOUBLE_CLASS || !a->complex) return nullptr;
    return const_cast<double*>(a->imag.data());
}

mwIndex* mxGetIr(const mxArray* a) {
    count_operation();
    return a->sparse ? const_cast<mwIndex*>(a->rowIndices.data()) : nullptr;
}

mwIndex* mxGetJc(const mxArray* a) {
    count_operation();
    return a->sparse ? const_cast<mwIndex*>(a->colStarts.data()) : nullptr;
}

mxLogical* mxGetLogicals(const mxArray* a) {
    count_operation();
    if (a->classId != mxLOGICAL_CLASS) return nullptr;
    return reinterpret_cast<mxLogical*>(const_cast<LogicalElement*>(a->logicals.data()));
}

void* mxGetData(const mxArray* a) {
    count_operation();
    switch (a->classId) {
        case mxDOUBLE_CLASS: return const_cast<double*>(a->real.data());
        case mxLOGICAL_CLASS: return reinterpret_cast<mxLogical*>(const_cast<LogicalElement*>(a->logicals.data()));
        default: return a->bytes.empty() ? nullptr : const_cast<unsigned char*>(a->bytes.data());
    }
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag) {
    count_operation();
    return new_full({m, n}, mxDOUBLE_CLASS, flag == mxCOMPLEX);
}

mxArray* mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity flag) {
    count_operation();
    return new_sparse(m, n, nzmax, mxDOUBLE_CLASS, flag == mxCOMPLEX);
}

mxArray* mxCreateLogicalMatrix(mwSize m, mwSize n) {
    count_operation();
    return new_full({m, n}, mxLOGICAL_CLASS, false);
}

mxArray* mxCreateSparseLogicalMatrix(mwSize m, mwSize n, mwSize nzmax) {
    count_operation();
    return new_sparse(m, n, nzmax, mxLOGICAL_CLASS, false);
}

mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classid,
                              mxComplexity flag) {
    count_operation();
    if (!is_numeric_class(classid)) {
        standin::raise_host_error("standin:badClass", "mxCreateNumericArray takes a numeric class");
    }
    return new_full(normal_dims(ndim, dims), classid, flag == mxCOMPLEX);
}

mxArray* mxCreateCharArray(mwSize ndim, const mwSize* dims) {
    count_operation();
    return new_full(normal_dims(ndim, dims), mxCHAR_CLASS, false);
}

mxArray* mxCreateCellMatrix(mwSize m, mwSize n) {
    count_operation();
    return new_full({m, n}, mxCELL_CLASS, false);
}

mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int, const char**) {
    count_operation();
    return new_full({m, n}, mxSTRUCT_CLASS, false);
}

void mxDestroyArray(mxArray* a) {
    count_operation();
    // An array the routine destroys is no longer the loader's to free.
    std::vector<mxArray*>& created = recorder().created;
    for (std::size_t k = created.size(); k-- > 0;) {
        if (created[k] == a) {
            created.erase(created.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
    delete a;
}

}  // extern "C"
