#include "Utility/Utils.h"

#include <algorithm>
#include <cmath>

namespace Vorel::Utility {

int32_t Utils::LerpInt(int32_t from, int32_t to, float t) {
    // A not-a-number t would make the result undefined; it counts as the start.
    if (std::isnan(t)) t = 0;
    t = std::clamp(t, 0.0f, 1.0f);
    // The difference in 64 bits: a counter from a large negative to a large positive
    // value must not overflow before it becomes a float.
    const float span = static_cast<float>(static_cast<int64_t>(to) - static_cast<int64_t>(from));
    const float v = static_cast<float>(from) + span * t;
    // Floats near the ends of the 32-bit range round past them; the answer never
    // leaves the interval between the two ends.
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    return static_cast<int32_t>(std::clamp(std::ceil(static_cast<double>(v)), lo, hi));
}

float Utils::CalculateSurfaceArea(const Engine::Mesh& mesh) {
    // Each triangle in single precision, the sum in double: a gem of many small
    // facets must not lose the last ones to rounding, or two nearly equal hulls
    // could swap places.
    double sum = 0;
    const size_t vertices = mesh.Positions.size();
    for (const auto& indices : mesh.SubMeshes)
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            // A triangle naming a vertex the mesh lacks has no place, and so no area.
            if (indices[i] >= vertices || indices[i + 1] >= vertices || indices[i + 2] >= vertices) continue;
            const Engine::Vec3& a = mesh.Positions[indices[i]];
            const Engine::Vec3& b = mesh.Positions[indices[i + 1]];
            const Engine::Vec3& c = mesh.Positions[indices[i + 2]];
            sum += glm::length(glm::cross(b - a, c - a));
        }
    return static_cast<float>(sum / 2);
}

}  // namespace Vorel::Utility
