#pragma once
// Small helpers that several parts of the game share.

#include <cstdint>

#include "engine/mesh/Mesh.h"

namespace Vorel::Utility {

class Utils {
public:
    /// from + (to - from) * t in single precision, t clamped to 0..1, rounded up (toward +infinity).
    static int32_t LerpInt(int32_t from, int32_t to, float t);
    /// The area of every triangle of every sub-mesh, in the mesh's own square units
    /// (no scale applied); 0 for an empty mesh. The cutter keeps the larger hull by it.
    static float CalculateSurfaceArea(const Engine::Mesh& mesh);
};

}  // namespace Vorel::Utility
