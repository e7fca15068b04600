// The process's resident memory, from /proc/self/status (Linux): the current size (VmRSS)
// and the peak (VmHWM), which writing "5" to /proc/self/clear_refs resets to the current.
#ifndef MSLABEL_BENCH_METHOD_MEMORY_H
#define MSLABEL_BENCH_METHOD_MEMORY_H

#include <cstdio>
#include <cstring>

namespace mslabel_bench {

inline long status_kb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%ld", &kb);
            break;
        }
    std::fclose(f);
    return kb;
}

inline void reset_peak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

}  // namespace mslabel_bench

#endif
