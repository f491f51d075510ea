#pragma once
// What every stage of the slicer shares: the word that marks "nothing", the
// words that say where a vertex lies, and the inlining hints, spelled so that
// a compiler without them builds the same code, only placed differently.

#include <cstdint>
#include <limits>

#include "engine/core/BitCast.h"

#if defined(__GNUC__) || defined(__clang__)
/// Kept out of line: its loop keeps its values in registers, or its code stays
/// out of the registers of the code around it.
#define VOREL_SLICER_NOINLINE [[gnu::noinline]]
/// Inlined even where the compiler would call it: a lambda run a few hundred
/// times a slice, each time a handful of words.
#define VOREL_SLICER_ALWAYS_INLINE __attribute__((always_inline))
#elif defined(_MSC_VER)
#define VOREL_SLICER_NOINLINE __declspec(noinline)
#define VOREL_SLICER_ALWAYS_INLINE
#else
#define VOREL_SLICER_NOINLINE
#define VOREL_SLICER_ALWAYS_INLINE
#endif

namespace Engine::MeshSlicer::Detail {

inline constexpr uint32_t c_none = std::numeric_limits<uint32_t>::max();

// Each vertex's place before any welding, in one word: the top two bits say
// where it lies (clearly above, clearly below, or near the plane), the rest is
// its place in its hull. A triangle's three words OR-ed together then tell at
// once whether it goes over whole, and where to.
inline constexpr uint32_t c_above = 1u << 30, c_below = 2u << 30, c_nearPlane = 3u << 30;
inline constexpr uint32_t c_whereMask = 3u << 30, c_slotMask = ~c_whereMask;

}  // namespace Engine::MeshSlicer::Detail
