#include "engine/mesh/slicer/Outline.h"

#include <algorithm>

#include "engine/mesh/slicer/ClosePairs.h"

namespace Engine::MeshSlicer::Detail {

void Outline::Resolve(double radius, const glm::dvec3& along) {
    const size_t count = _candidates.size();
    ClosePairs(count, [&](size_t c) -> const Vec3& { return Points[c]; }, along, radius, _scratch);
    _scratch.Close.insert(_scratch.Close.end(), _scratch.Forced.begin(), _scratch.Forced.end());
    if (_scratch.Close.empty()) return;
    Merged = true;
    auto& parent = _scratch.Parent;
    parent.resize(count);
    for (uint32_t c = 0; c < count; ++c) parent[c] = c;
    // The earlier point leads, so that a crowd is placed where its first point is.
    auto root = [&](uint32_t c) {
        while (parent[c] != c) c = parent[c] = parent[parent[c]];
        return c;
    };
    for (auto [later, earlier] : _scratch.Close) {
        uint32_t a = root(later), b = root(earlier);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
    // Roots come first in their crowds, so the points close up in place.
    auto& final = _scratch.FinalIds;
    final.resize(count);
    uint32_t kept = 0;
    for (uint32_t c = 0; c < count; ++c) {
        uint32_t r = root(c);
        if (r != c) {
            final[c] = final[r];
        } else {
            final[c] = kept;
            Points[kept++] = Points[c];
        }
    }
    Points.resize(kept);
}

}  // namespace Engine::MeshSlicer::Detail
