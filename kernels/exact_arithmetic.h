// Results of plain double arithmetic, bit for bit: no multiply and add fused into one
// operation. GCC and Clang get -ffp-contract=off from the build (FLAGS); MSVC (not
// clang-cl) takes it from the pragma below, which holds for the code after it in the
// translation unit. So every kernel header includes this one before anything else, and a
// kernel's code always comes after the pragma, whatever the order of a source's includes.
// The build compiles each kernel header alone and fails unless MSLABEL_EXACT_ARITHMETIC is
// then defined (tests/kernels/CMakeLists.txt).
#ifndef MSLABEL_KERNELS_EXACT_ARITHMETIC_H
#define MSLABEL_KERNELS_EXACT_ARITHMETIC_H

#if defined(_MSC_VER) && !defined(__clang__)
#pragma fp_contract(off)
#endif

#define MSLABEL_EXACT_ARITHMETIC 1

#endif
