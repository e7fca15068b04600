// The stand-in host's loader: opens an extension module by file name and calls its
// mexFunction exactly as the host does, with the number of outputs, the output slots, the
// number of arguments and the arguments. It owns every array it hands back.
#ifndef MSLABEL_STANDIN_LOADER_H
#define MSLABEL_STANDIN_LOADER_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "standin.h"

namespace standin {

struct ArrayDeleter {
    void operator()(mxArray* a) const { mxDestroyArray(a); }
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

struct ErrorReport {
    std::string identifier;
    std::string message;
};

struct CallResult {
    // One slot per requested output; a slot the routine left empty holds null. Empty when
    // the call failed.
    std::vector<Array> outputs;
    // Set when the call raised a host error.
    std::optional<ErrorReport> error;
    // Set when std::bad_alloc left the entry point (the host's out-of-memory error).
    bool outOfMemory = false;
    // Set when an output slot held an array that the routine did not create.
    bool foreignOutput = false;
    // Set when an argument's contents differ after the call.
    bool argumentChanged = false;
    // The host operations the routine made.
    Activity activity;

    bool ok() const { return !error && !outOfMemory; }
};

class Module {
public:
    // Opens the module and finds mexFunction under the symbol version "MEX". Throws
    // std::runtime_error when either fails.
    explicit Module(const std::string& path);

    // Calls mexFunction with `outputCount` output slots and the given arguments.
    CallResult call(int outputCount, const std::vector<const mxArray*>& args) const;

    const std::string& path() const { return path_; }

private:
    using EntryPoint = void (*)(int, mxArray**, int, const mxArray**);
    std::string path_;
    EntryPoint entry_ = nullptr;
};

}  // namespace standin

#endif
