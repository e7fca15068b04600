# Flags for every build, whatever the host: optimised, warnings on, and no contraction of a
# multiply and an add into one fused operation, so that results are those of plain double
# arithmetic, bit for bit.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off)
    set(MSLABEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
    set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
elseif(MSVC)
    add_compile_options(/fp:precise)
    set(MSLABEL_WARNINGS /W4)
endif()

if(MSLABEL_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow,pointer-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${sanitizers})
    add_link_options(${sanitizers})
endif()
