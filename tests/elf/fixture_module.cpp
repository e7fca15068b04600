// A module with one fault that the ELF check refuses, chosen by the macro
// MSLABEL_FIXTURE_NEEDS, to show that the check refuses it: a symbol version it needs
//   1  the sized operator delete (built with -fsized-deallocation)  CXXABI_1.3.9
//   2  a std::string of the C++11 library ABI                        GLIBCXX_3.4.21
//   3  getrandom, from the C library                                 GLIBC_2.25
//   4  packed relative relocations (-z pack-relative-relocs)         GLIBC_ABI_DT_RELR
// or, with none of these, a run path that its link adds:
//   5  a RUNPATH (-rpath --enable-new-dtags)
//   6  an RPATH (-rpath --disable-new-dtags)
#include <cstring>
#include <string>
#include <sys/random.h>

#include "mxapi/mx_api.h"

// Read and written through volatile pointers, so that the compiler can leave out neither
// the allocation and its release nor the table.
static int* volatile allocated;
static const char* volatile names[] = {"a", "bb", "ccc", "dddd"};

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    (void)prhs;
    double size = nrhs;
#if MSLABEL_FIXTURE_NEEDS == 1
    allocated = new int(nlhs);
    size += *allocated;
    delete allocated;
#elif MSLABEL_FIXTURE_NEEDS == 2
    const std::string text(static_cast<std::size_t>(nlhs) + 40u, 'x');
    size += static_cast<double>(text.size());
#elif MSLABEL_FIXTURE_NEEDS == 3
    unsigned char byte = 0;
    if (getrandom(&byte, 1, 0) == 1) size += byte;
#elif MSLABEL_FIXTURE_NEEDS == 4
    // A table of pointers: relative relocations, which the linker packs.
    size += static_cast<double>(std::strlen(names[nlhs & 3]));
#endif
    plhs[0] = mxCreateDoubleMatrix(static_cast<mwSize>(size), 1, mxREAL);
}
