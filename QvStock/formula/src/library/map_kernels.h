// The element-wise kernels of the operators and of the library's maps, generated from a
// function object or a function of one value. Their loops run in SIMD lanes (the engine is
// built with -fopenmp-simd), AVX2 where the processor has it: include this header from the
// engine's own sources only, and build a source that instantiates a kernel with
// -fno-trapping-math (the engine's CMakeLists lists them), or its loop stays scalar.
#pragma once

#include "library/series_kernels.h"

// GCC makes an AVX2 copy of every kernel, which the loader picks where the processor has
// AVX2; clang does not clone function templates.
#if defined(__GNUC__) && !defined(__clang__)
#define QV_KERNEL_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QV_KERNEL_CLONES
#endif

namespace formula {

// The kernel of F, a stateless function object of two values.
template <class F>
QV_KERNEL_CLONES void mapKernel(const double* a, double constantA, const double* b, double constantB, double* y,
                                int count) {
    const F f;
    if (a && b) {
#pragma omp simd
        for (int i = 0; i < count; ++i) y[i] = f(a[i], b[i]);
    } else if (a) {
#pragma omp simd
        for (int i = 0; i < count; ++i) y[i] = f(a[i], constantB);
    } else {
#pragma omp simd
        for (int i = 0; i < count; ++i) y[i] = f(constantA, b[i]);
    }
}

// The kernel of a function of one value.
template <double (*F)(double)>
QV_KERNEL_CLONES void unaryKernel(const double* a, double, const double*, double, double* y, int count) {
#pragma omp simd
    for (int i = 0; i < count; ++i) y[i] = F(a[i]);
}

}  // namespace formula
