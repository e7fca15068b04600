// libmex of the stand-in host: the extension library, which raises host errors, shows
// warnings and calls the host functions that tests define; and the query of a pending interrupt that MATLAB keeps in its libut, here so that
// tests can ask a routine to stop as a user's Ctrl-C would.
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "standin.h"

namespace {

std::string formatted(const char* format, std::va_list args) {
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string message;
    if (length > 0) {
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        message.assign(text.data(), static_cast<std::size_t>(length));
    }
    return message;
}

std::vector<standin::Warning> shown;
std::uint64_t questions = 0;
std::uint64_t interruptAfter = ~std::uint64_t{0};
std::map<std::string, standin::Callable> functions;

}  // namespace

extern "C" void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string message = formatted(format, args);
    va_end(args);
    standin::raise_host_error(identifier ? identifier : "", message);
}

extern "C" void mexWarnMsgIdAndTxt(const char* identifier, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string message = formatted(format, args);
    va_end(args);
    shown.push_back({identifier ? identifier : "", message});
}

extern "C" int mexPrintf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int count = std::vprintf(format, args);
    va_end(args);
    return count;
}

extern "C" int mexCallMATLAB(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[],
                             const char* name) {
    const auto f = functions.find(name ? name : "");
    if (f == functions.end()) {
        standin::raise_host_error("standin:undefinedFunction",
                                  std::string("no host function '") + (name ? name : "") + "'");
    }
    f->second(nlhs, plhs, nrhs, prhs);
    return 0;
}

extern "C" bool utIsInterruptPending(void) { return ++questions > interruptAfter; }

namespace standin {

std::vector<Warning> take_warnings() {
    std::vector<Warning> taken;
    taken.swap(shown);
    return taken;
}

void interrupt_after(std::uint64_t count) {
    questions = 0;
    interruptAfter = count;
}

std::uint64_t interrupt_questions() { return questions; }

void define_function(const std::string& name, Callable f) {
    if (f) {
        functions[name] = std::move(f);
    } else {
        functions.erase(name);
    }
}

}  // namespace standin
