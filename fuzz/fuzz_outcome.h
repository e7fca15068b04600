// The rules every call through the stand-in host is held to, whatever its arguments: the
// call protocol, errors and warnings only of the routine's own (identifier "<routine>:..."),
// nothing created by a failed call, no argument changed, and a result that the routine
// created.
// A broken rule prints what was wrong and aborts, which the fuzzer reports as a finding
// and saves the input of.
#ifndef MSLABEL_FUZZ_OUTCOME_H
#define MSLABEL_FUZZ_OUTCOME_H

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "mslabel_reference.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("broken rule: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

struct Routine {
    const char* name;
    int inputs;
    const char* wrongInputCountId;
    const char* wrongOutputCountId;
    int maxOutputs = 1;  // a call may request from 1 to this many outputs
};

// What a well-formed call must end in: success, or one named error (nullptr: success).
struct Expectation {
    bool known = false;
    const char* error = nullptr;
};

inline Expectation expect_success() { return {true, nullptr}; }
inline Expectation expect_error(const char* id) { return {true, id}; }

inline bool has_prefix(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Checks the outcome of `call` against the rules and returns the routine's result when the
// call succeeded, null otherwise. `expected` applies when the call is well formed.
inline const mxArray* check_outcome(const Routine& routine, const Call& call,
                                    const standin::CallResult& r, Expectation expected) {
    const std::string own = std::string(routine.name) + ":";
    if (r.argumentChanged) fail("%s changed an argument", routine.name);
    if (r.foreignOutput) fail("%s put an array it did not create in an output slot", routine.name);
    // The sizes here are tiny: running out of memory means a size was computed wrongly.
    if (r.outOfMemory) fail("%s ran out of memory", routine.name);
    if (r.error && r.error->identifier == "standin:outOfMemory") {
        fail("%s asked the host for an array too large: %s", routine.name, r.error->message.c_str());
    }
    const auto raised = [&](const char* id) { return r.error && r.error->identifier == id; };

    if (static_cast<int>(call.args.size()) != routine.inputs) {
        if (!raised(routine.wrongInputCountId)) {
            fail("%s with %zu arguments did not raise %s", routine.name, call.args.size(),
                 routine.wrongInputCountId);
        }
    } else if (call.outputs == 0) {
        if (r.error) {
            fail("%s with no output raised %s: %s", routine.name, r.error->identifier.c_str(),
                 r.error->message.c_str());
        }
        if (!r.outputs.empty() || r.activity.operations != 0 || r.activity.creations != 0) {
            fail("%s with no output made %llu host operations", routine.name,
                 static_cast<unsigned long long>(r.activity.operations));
        }
    } else if (call.outputs < 1 || call.outputs > routine.maxOutputs) {
        if (!raised(routine.wrongOutputCountId)) {
            fail("%s with %d outputs did not raise %s", routine.name, call.outputs,
                 routine.wrongOutputCountId);
        }
    }
    if (r.error) {
        if (!has_prefix(r.error->identifier, own)) {
            fail("%s raised a foreign error \"%s\": %s", routine.name, r.error->identifier.c_str(),
                 r.error->message.c_str());
        }
        if (r.error->message.empty()) fail("%s raised %s with no message", routine.name,
                                           r.error->identifier.c_str());
        if (r.activity.creations != 0) {
            fail("%s raised %s after creating %llu arrays", routine.name,
                 r.error->identifier.c_str(), static_cast<unsigned long long>(r.activity.creations));
        }
    }
    for (const standin::Warning& w : standin::take_warnings()) {
        if (!has_prefix(w.identifier, own) || w.message.empty()) {
            fail("%s showed the warning \"%s\": %s", routine.name, w.identifier.c_str(), w.message.c_str());
        }
        if (r.error) fail("%s warned (%s) and then raised %s", routine.name, w.identifier.c_str(),
                          r.error->identifier.c_str());
    }
    if (call.wellFormed && expected.known) {
        const char* got = r.error ? r.error->identifier.c_str() : "no error";
        if (expected.error ? !raised(expected.error) : r.error.has_value()) {
            fail("%s: a well-formed call raised %s, expected %s", routine.name, got,
                 expected.error ? expected.error : "success");
        }
    }
    if (r.error || call.outputs < 1 || call.outputs > routine.maxOutputs ||
        static_cast<int>(call.args.size()) != routine.inputs) {
        return nullptr;
    }
    if (r.outputs.size() != static_cast<std::size_t>(call.outputs)) {
        fail("%s gave %zu outputs for %d requested", routine.name, r.outputs.size(), call.outputs);
    }
    for (const auto& output : r.outputs) {
        if (!output) fail("%s succeeded without a result", routine.name);
    }
    return r.outputs[0].get();
}

// A full real double array of rows-by-cols elements: the form of both sweeps' results.
inline void check_real_full_double(const char* name, const mxArray* a, mwSize rows, mwSize cols) {
    if (mxGetClassID(a) != mxDOUBLE_CLASS || mxIsComplex(a) || mxIsSparse(a) ||
        mxGetNumberOfDimensions(a) != 2) {
        fail("%s: the result is not a real full double matrix", name);
    }
    if (mxGetM(a) != rows || mxGetN(a) != cols) {
        fail("%s: the result is %zu by %zu, expected %zu by %zu", name, mxGetM(a), mxGetN(a),
             static_cast<std::size_t>(rows), static_cast<std::size_t>(cols));
    }
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A sum the same as the reference's: bit for bit, except that every NaN matches every NaN.
// A NaN's sign and payload are not part of a result: when both operands of an addition are
// NaN, x86 keeps the first one's, and compilers may swap the operands of +.
inline bool same_sum(double a, double b) { return same_bits(a, b) || (a != a && b != b); }

// A sparse argument as the reference reads it.
inline reference::Csc csc_of(const mxArray* a) {
    return {mxGetM(a), mxGetN(a), mxGetJc(a), mxGetIr(a), mxGetPr(a)};
}

// The labels argument of the driver's routines: null for [] (no element).
inline const double* labels_of(const mxArray* l) {
    return mxGetNumberOfElements(l) == 0 ? nullptr : mxGetPr(l);
}

// A sparse result equal to the reference's: its size, its column starts, and every entry's
// row and value bit for bit. `exactRoom`: its room is exactly its entries; otherwise it may
// keep unused room.
inline void check_sparse(const char* name, const mxArray* result, const reference::Sparse& expected,
                         bool exactRoom) {
    if (!mxIsSparse(result) || mxGetClassID(result) != mxDOUBLE_CLASS || mxIsComplex(result) ||
        mxGetM(result) != expected.rows || mxGetN(result) != expected.cols) {
        fail("%s: the result is not a %zu-by-%zu real sparse double matrix", name,
             static_cast<std::size_t>(expected.rows), static_cast<std::size_t>(expected.cols));
    }
    const mwIndex* jc = mxGetJc(result);
    const std::size_t count = expected.values.size();
    for (std::size_t c = 0; c <= expected.cols; ++c) {
        if (jc[c] != expected.colStarts[c]) {
            fail("%s: column %zu starts at %zu, the reference at %zu", name, c + 1,
                 static_cast<std::size_t>(jc[c]), static_cast<std::size_t>(expected.colStarts[c]));
        }
    }
    if (exactRoom ? mxGetNzmax(result) != count : mxGetNzmax(result) < count) {
        fail("%s: room for %zu entries, %zu held", name, static_cast<std::size_t>(mxGetNzmax(result)),
             count);
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (mxGetIr(result)[k] != expected.rowIndices[k] || !same_sum(mxGetPr(result)[k], expected.values[k])) {
            fail("%s: entry %zu is (%zu, %.17g), the reference's (%zu, %.17g)", name, k + 1,
                 static_cast<std::size_t>(mxGetIr(result)[k]) + 1, mxGetPr(result)[k],
                 static_cast<std::size_t>(expected.rowIndices[k]) + 1, expected.values[k]);
        }
    }
}

// The labels of a sweep's result, an N-by-1 real double column: whole numbers from 1 to
// max(L, 1), equal bit for bit to those of the reference.
inline void check_labels(const char* name, const mxArray* result,
                         const std::vector<double>& expected, std::size_t labelCount) {
    check_real_full_double(name, result, expected.size(), 1);
    const double* got = mxGetPr(result);
    const double top = labelCount == 0 ? 1.0 : static_cast<double>(labelCount);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double x = got[i];
        if (!(x >= 1.0 && x <= top && x == static_cast<double>(static_cast<std::uint64_t>(x)))) {
            fail("%s: node %zu got label %.17g, not a whole number from 1 to %.17g", name, i + 1,
                 x, top);
        }
        if (!same_bits(x, expected[i])) {
            fail("%s: node %zu got label %.17g, the reference gives %.17g", name, i + 1, x,
                 expected[i]);
        }
    }
}

}  // namespace fuzz

#endif
