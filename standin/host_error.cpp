// The stand-in host's error: raised by mexErrMsgIdAndTxt and by libmx's own failures.
#include <utility>

#include "standin.h"

namespace standin {

HostError::HostError(std::string identifier, std::string message)
    : identifier_(std::move(identifier)), message_(std::move(message)) {}

HostError::~HostError() = default;

void raise_host_error(const std::string& identifier, const std::string& message) {
    throw HostError(identifier, message);
}

}  // namespace standin
