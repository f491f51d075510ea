#include "Utility/Utils.h"

#include <limits>

#include <algorithm>
#include <cmath>

#include "engine/mesh/MeshOps.h"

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

float Utils::CalculateSurfaceArea(const Engine::Mesh& mesh) { return Engine::MeshOps::SurfaceArea(mesh); }

int32_t Utils::AddSaturated(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace Vorel::Utility
