/*
 * Closes both hulls over the cut with one shared numbering. The loops' corners are gathered into a
 * list, and each point's place in it becomes its slot. That slot, added to the base each hull
 * reserved, says both where the corner is written and what the triangles refer to, so the two caps
 * match corner for corner.
 */
#include "engine/mesh/slicer/AddCap.h"

#include <algorithm>
#include <limits>

namespace Engine::MeshSlicer::Detail {

void AddCap(const std::vector<uint32_t>& cap, const std::vector<std::vector<uint32_t>>& loops, bool eachOnce,
            const std::vector<Vec3>& points, const std::vector<glm::dvec2>& flat, const Vec3& up,
            const TextureRegion& region, size_t capIndex, HullBuilder& upper, HullBuilder& lower,
            SliceScratch& scratch) {
    // The cap's corners, numbered along its loops: the fill uses every corner of
    // every loop and no other point. A point where two loops touch is in both.
    auto& slot = scratch.CapSlot;
    auto& used = scratch.CapUsed;
    used.clear();
    if (eachOnce) {
        // The usual cap: its loops' corners as they run.
        for (const auto& loop : loops) used.insert(used.end(), loop.begin(), loop.end());
        // Slots keep old values here, since the numbering below overwrites those of all loop
        // corners; `cap` must therefore name no other point.
        slot.resize(points.size());
    } else {
        // Cleared in full, because c_none is what tells a point not yet met from a repeat.
        slot.assign(points.size(), c_none);
        for (const auto& loop : loops)
            for (uint32_t i : loop)
                if (slot[i] == c_none) {
                    slot[i] = 0;  // met; numbered below
                    used.push_back(i);
                }
    }
    glm::dvec2 lo(std::numeric_limits<double>::infinity()), hi(-std::numeric_limits<double>::infinity());
    for (uint32_t k = 0; k < used.size(); ++k) {
        const uint32_t i = used[k];
        slot[i] = k;
        lo = glm::min(lo, flat[i]);
        hi = glm::max(hi, flat[i]);
    }
    const auto count = static_cast<uint32_t>(used.size());
    // One scale for both axes keeps the cap's proportions: bounds of 4 by 2 give 0.25, so shares
    // reach (1, 0.5). A span of zero puts every corner at `region.Start` instead of dividing by
    // it.
    const double span = std::max(hi.x - lo.x, hi.y - lo.y), scale = span > 0 ? 1 / span : 0;
    const uint32_t upperBase = upper.Reserve(count), lowerBase = lower.Reserve(count);
    const CornerArrays upperCorners = upper.CornersFrom(upperBase), lowerCorners = lower.CornersFrom(lowerBase);
    const Vec3 down = -up;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t i = used[k];
        glm::dvec2 share = (flat[i] - lo) * scale;
        Vec2 uv = region.Start + region.Size * Vec2(share);
        upperCorners.Set(k, points[i], down, uv, uv);
        lowerCorners.Set(k, points[i], up, uv, uv);
    }
    auto& upperList = upper.Out->SubMeshes[capIndex];
    auto& lowerList = lower.Out->SubMeshes[capIndex];
    size_t upperFrom = upperList.size(), lowerFrom = lowerList.size();
    upperList.resize(upperFrom + cap.size());
    lowerList.resize(lowerFrom + cap.size());
    uint32_t* toUpper = upperList.data() + upperFrom;
    uint32_t* toLower = lowerList.data() + lowerFrom;
    for (size_t t = 0; t + 2 < cap.size(); t += 3, toUpper += 3, toLower += 3) {
        uint32_t a = slot[cap[t]], b = slot[cap[t + 1]], c = slot[cap[t + 2]];
        toLower[0] = lowerBase + a, toLower[1] = lowerBase + b, toLower[2] = lowerBase + c;
        // Swapping b and c reverses the winding to agree with the `down` normal: slots 0, 1, 2
        // become 0, 2, 1.
        toUpper[0] = upperBase + a, toUpper[1] = upperBase + c, toUpper[2] = upperBase + b;
    }
}

}  // namespace Engine::MeshSlicer::Detail
