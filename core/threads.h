// The core's threads: a pass over [0, count) split into contiguous parts, one per thread,
// where each part writes only its own items, so that the result is the same, bit for bit,
// for any number of threads. The calling thread takes the first part.
//
// The threads are std::thread, built in only when MSLABEL_CORE_THREADS is defined: with
// GCC 6 and later, starting a std::thread needs a symbol of GLIBCXX_3.4.22, newer than the
// C++ run-time that MATLAB bundles (the modules' ceiling is GLIBCXX_3.4.20), so the modules
// are built without it and run every pass on the calling thread. A thread that cannot be
// started (std::system_error) leaves its part to the calling thread. A std::bad_alloc in
// any part is thrown again to the caller once every part has ended.
#ifndef MSLABEL_CORE_THREADS_H
#define MSLABEL_CORE_THREADS_H

#include "kernels/exact_arithmetic.h"

#include <new>

#include "kernels/views.h"

#if defined(MSLABEL_CORE_THREADS)
#include <atomic>
#include <thread>
#endif

namespace mslabel {
namespace core {
namespace {

// Whether this build starts threads at all (see above).
constexpr bool kThreadsBuiltIn =
#if defined(MSLABEL_CORE_THREADS)
    true;
#else
    false;
#endif

// The most threads a pass starts, whatever it is asked for.
constexpr Size kMostThreads = 64;

// Passes shorter than this many items a thread run on the calling thread alone.
constexpr Size kLeastPart = Size{1} << 14;

// Runs part(index, begin, end) on the parts of [0, count), numbered from 0, on at most
// `threads` threads, each part at least `least` items long (a short pass runs on the calling
// thread alone, as part 0).
template <typename Part>
void split_work(Size count, Size threads, Size least, const Part& part) {
    Size parts = threads < 1 ? 1 : threads > kMostThreads ? kMostThreads : threads;
    if (least < 1) least = 1;
    if (count / least < parts) parts = count / least;
    if (!kThreadsBuiltIn || parts <= 1) {
        if (count > 0) part(Size{0}, Size{0}, count);
        return;
    }
#if defined(MSLABEL_CORE_THREADS)
    const Size step = count / parts + (count % parts != 0);
    std::atomic<bool> outOfMemory{false};
    const auto run = [&](Size p) {
        const Size begin = p * step;
        const Size end = begin + step < count ? begin + step : count;
        if (begin >= end) return;
        try {
            part(p, begin, end);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    std::thread workers[kMostThreads];
    bool started[kMostThreads] = {};
    for (Size p = 1; p < parts; ++p) {
        try {
            workers[p] = std::thread(run, p);
            started[p] = true;
        } catch (...) {  // std::system_error, or no memory for the thread's state
        }
    }
    run(0);
    for (Size p = 1; p < parts; ++p) {
        if (started[p]) {
            workers[p].join();
        } else {
            run(p);
        }
    }
    if (outOfMemory) throw std::bad_alloc();
#endif
}

}  // namespace
}  // namespace core
}  // namespace mslabel

#endif
