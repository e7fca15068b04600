// libmex of the stand-in host: the extension library, which raises host errors.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "standin.h"

// Formats in two passes, one to measure and one to write, then throws a HostError, so control
// never returns to the caller.
extern "C" void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list measure;
    // Measuring uses up its list, so it gets a copy.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string message;
    if (length > 0) {
        // Room for the terminating null: "abc" needs 4, and assign drops it.
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        message.assign(text.data(), static_cast<std::size_t>(length));
    }
    // Must come before the throw below.
    va_end(args);
    standin::raise_host_error(identifier ? identifier : "", message);
}
