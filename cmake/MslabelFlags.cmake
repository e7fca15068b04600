# Flags for every build, whatever the host: optimised, warnings on, and no contraction of a
# multiply and an add into one fused operation, so that results are those of plain double
# arithmetic, bit for bit.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT MSVC)
    add_compile_options(-ffp-contract=off)
    set(MSLABEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
    set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
elseif(MSVC)
    add_compile_options(/fp:precise)
    set(MSLABEL_WARNINGS /W4)
endif()

if(MSVC AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang-cl ignores -ffp-contract=off ("unknown argument"); it takes it through /clang:.
    add_compile_options(/clang:-ffp-contract=off)
endif()
if(MSVC)
    # For MSVC itself the host header turns contraction off with #pragma fp_contract(off):
    # under /fp:precise it was on by default before Visual Studio 2022 17.0.
    # /EHs as MATLAB's mex compiles, since a host error may unwind through extern "C"
    # functions (CMake's default is /EHsc).
    string(REPLACE "/EHsc" "/EHs" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
    if(NOT CMAKE_CXX_FLAGS MATCHES "/EHs")
        string(APPEND CMAKE_CXX_FLAGS " /EHs")
    endif()
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # MATLAB loads a module with its own bundled C++ run-time, which may be as old as
    # GCC 4.9's (CXXABI_1.3.8). The sized operator delete that g++ and clang++ call by
    # default needs CXXABI_1.3.9; the plain one does the same job.
    add_compile_options(-fno-sized-deallocation)
endif()

if(MSLABEL_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow,pointer-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${sanitizers})
    add_link_options(${sanitizers})
endif()
