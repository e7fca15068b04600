// A caller's way to stop a long kernel early: the kernel asks it every so often whether an
// interrupt is pending (a user's Ctrl-C, a front end's own stop) and, when it is, returns at
// once with what it has, saying that it stopped so. The kernel never learns who asks: a
// host binding answers from the host's interrupt flag, a test from a counter, and no
// question is asked when no check is given.
#ifndef MSLABEL_KERNELS_INTERRUPT_H
#define MSLABEL_KERNELS_INTERRUPT_H

#include "exact_arithmetic.h"

#include <cstdint>

namespace mslabel {

struct InterruptCheck {
    bool (*pending)(void* context) = nullptr;
    void* context = nullptr;

    // Whether the caller asks the kernel to stop now.
    bool requested() const { return pending != nullptr && pending(context); }
};

// How much work a kernel does between two questions: node visits of a sweep, say. A visit
// costs from a few to a few hundred nanoseconds, so 2^14 of them keep the answer well
// within a millisecond, and the question itself (a function call) out of the profile.
constexpr std::uint64_t kInterruptInterval = std::uint64_t{1} << 14;

}  // namespace mslabel

#endif
