// What the stand-in host offers beyond the host operations of mxapi/mx_api.h: its error
// type, a record of the operations a routine makes during one call, and constructors that
// tests need for arguments no routine ever creates. Only tests and the loader use these.
#ifndef MSLABEL_STANDIN_H
#define MSLABEL_STANDIN_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mxapi/mx_api.h"

namespace standin {

// The host error that mexErrMsgIdAndTxt raises. It unwinds through the routine back to the
// loader, so the routine never regains control.
class HostError {
public:
    HostError(std::string identifier, std::string message);
    virtual ~HostError();
    const std::string& identifier() const { return identifier_; }
    const std::string& message() const { return message_; }

private:
    std::string identifier_;
    std::string message_;
};

// Raises a HostError. Used by libmx for its own failures (an array too large, data that
// cannot be read as a double).
[[noreturn]] void raise_host_error(const std::string& identifier, const std::string& message);

// The host operations made while a call is being recorded.
struct Activity {
    std::uint64_t operations = 0;  // every query, data access and construction
    std::uint64_t creations = 0;   // arrays created
};

// Starts recording: counts operations and remembers every array created from now on.
void begin_recording();
// Stops recording and hands back the arrays created since begin_recording, in order.
std::vector<mxArray*> end_recording();
// The operations counted since begin_recording.
Activity recorded_activity();

// A warning shown through mexWarnMsgIdAndTxt.
struct Warning {
    std::string identifier;
    std::string message;
};

// The warnings shown since the last call of take_warnings, in order.
std::vector<Warning> take_warnings();

// Makes the host's interrupt query (utIsInterruptPending) answer false `count` times and
// true from then on, as if the user pressed Ctrl-C; ~0 (the start) never answers true.
void interrupt_after(std::uint64_t count);
// The questions asked since interrupt_after.
std::uint64_t interrupt_questions();

// A function handle: an array of its own class that holds no numbers.
mxArray* create_function_handle();

// A function of the host that mexCallMATLAB can call by name: it gets the call's output
// count, output slots, argument count and arguments, and fills the slots with arrays it
// creates (or raises a HostError, as a failing host function would).
using Callable = std::function<void(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[])>;
// Defines (or, with an empty callable, removes) the host function `name`. mexCallMATLAB
// raises standin:undefinedFunction for a name that is not defined.
void define_function(const std::string& name, Callable f);

// Whether two arrays have the same class, storage, dimensions and contents, bit for bit
// (for sparse arrays: the same column starts, row indices and stored values).
bool identical(const mxArray* a, const mxArray* b);

// A deep copy of an array.
mxArray* duplicate(const mxArray* a);

}  // namespace standin

#endif
