# Flags for every build, whatever the host, from the project's one flag set (FLAGS):
# optimised, warnings on, and no contraction of a multiply and an add into one fused
# operation, so that results are those of plain double arithmetic, bit for bit.

set(MSLABEL_FLAGS_FILE ${PROJECT_SOURCE_DIR}/FLAGS)
include(${CMAKE_CURRENT_LIST_DIR}/MslabelFlagSet.cmake)

# The Release flags are a default: on the first configuration the project's optimisation
# replaces CMake's own default (-O3 -DNDEBUG), never a value given with
# -DCMAKE_CXX_FLAGS_RELEASE=..., and a later change in the cache stays.
function(mslabel_default_release_flags flags)
    string(REPLACE ";" " " flags "${flags}")
    string(STRIP "${CMAKE_CXX_FLAGS_RELEASE_INIT}" cmake_default)
    string(STRIP "${CMAKE_CXX_FLAGS_RELEASE}" current)
    if(NOT DEFINED MSLABEL_RELEASE_FLAGS_DEFAULTED AND current STREQUAL cmake_default)
        set(CMAKE_CXX_FLAGS_RELEASE "${flags}" CACHE STRING
            "Flags used by the CXX compiler during RELEASE builds." FORCE)
    endif()
    set(MSLABEL_RELEASE_FLAGS_DEFAULTED TRUE CACHE INTERNAL "")
endfunction()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT MSVC)
    mslabel_flags(gnu.exact exact)
    mslabel_flags(gnu.optimise optimise)
    add_compile_options(${exact})
    set(MSLABEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
    mslabel_default_release_flags("${optimise}")
elseif(MSVC)
    mslabel_flags(msvc.exact exact)
    mslabel_flags(msvc.optimise optimise)
    add_compile_options(${exact})
    set(MSLABEL_WARNINGS /W4)
    mslabel_default_release_flags("${optimise}")
endif()

if(MSVC AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang-cl ignores -ffp-contract=off ("unknown argument"); it takes it through /clang:.
    mslabel_flags(clang_cl.exact exact)
    add_compile_options(${exact})
endif()
if(MSVC)
    # For MSVC itself kernels/exact_arithmetic.h turns contraction off with
    # #pragma fp_contract(off): under /fp:precise it was on by default before Visual Studio
    # 2022 17.0.
    # /EHs as MATLAB's mex compiles, since a host error may unwind through extern "C"
    # functions (CMake's default is /EHsc).
    mslabel_flags(msvc.exceptions exceptions)
    string(REPLACE "/EHsc" "${exceptions}" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
    if(NOT CMAKE_CXX_FLAGS MATCHES "/EHs")
        string(APPEND CMAKE_CXX_FLAGS " ${exceptions}")
    endif()
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # MATLAB loads a module with its own bundled C++ run-time, which may be as old as
    # GCC 4.9's (CXXABI_1.3.8). The sized operator delete that g++ and clang++ call by
    # default needs CXXABI_1.3.9; the plain one does the same job.
    mslabel_flags(gnu.runtime runtime)
    add_compile_options(${runtime})
endif()

if(MSLABEL_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow,pointer-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${sanitizers})
    add_link_options(${sanitizers})
endif()
