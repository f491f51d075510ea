#pragma once
// Small helpers that several parts of the game share.

#include <cstdint>

#include "engine/mesh/Mesh.h"

namespace Vorel::Utility {

class Utils {
public:
    /// from + (to - from) * t in single precision, t clamped to 0..1, rounded up (toward +infinity).
    static int32_t LerpInt(int32_t from, int32_t to, float t);
    /// a + b, stopping at the 32-bit limits instead of wrapping round: stored counts
    /// (money, levels won) never turn negative however long a player plays.
    static int32_t AddSaturated(int32_t a, int32_t b);
    /// The level number shown to the player for `levelNo` levels won: one more, at
    /// most the 32-bit maximum.
    static int32_t ShownLevel(int32_t levelNo) { return AddSaturated(levelNo, 1); }
    /// The area of every triangle of every sub-mesh, in the mesh's own square units
    /// (no scale applied); 0 for an empty mesh. The cutter keeps the larger hull by it.
    static float CalculateSurfaceArea(const Engine::Mesh& mesh);
};

}  // namespace Vorel::Utility
