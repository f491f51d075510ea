#pragma once
// The set of vertex passes this build slices with, chosen when it is
// configured: the vector passes where the build asks for them
// (VOREL_SLICER_SIMD, on by default for GCC and Clang on x86-64 and AArch64),
// else the scalar reference. Nothing past the slicer sees the choice.

#include "engine/mesh/slicer/ScalarPasses.h"

#if VOREL_SLICER_SIMD
#include "engine/mesh/slicer/VectorPasses.h"
#endif

namespace Engine::MeshSlicer::Detail {

#if VOREL_SLICER_SIMD
using BuildPasses = VectorPasses;
#else
using BuildPasses = ScalarPasses;
#endif

}  // namespace Engine::MeshSlicer::Detail
