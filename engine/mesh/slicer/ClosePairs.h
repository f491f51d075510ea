#pragma once
// Pairs of points near the plane that lie within a radius of each other: the
// weld's corners, the outline's crowds, the guess's seam pairs.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// Every pair of the `count` points `at` gives that lie within `radius` of each
/// other, as (later, earlier) by their place in the list, sorted, in
/// `scratch.Close`. Sorted along a direction first, each point is measured only
/// against those within the radius along it: near the plane there are few
/// points, and seldom more than one in reach. The direction lies in the plane,
/// askew to its axes, so that the points of a section, and a straight run of
/// them along a grid, spread out along it.
template <class PositionOf>
void ClosePairs(size_t count, PositionOf&& at, const glm::dvec3& direction, double radius, SliceScratch& scratch) {
    auto& along = scratch.Along;
    auto& close = scratch.Close;
    along.resize(count);
    close.clear();
    // Sorted as single words: the place along the direction in single precision,
    // as bits that order like the numbers, over the point's index.
    float farthest = 0;
    for (size_t i = 0; i < count; ++i) {
        auto f = static_cast<float>(glm::dot(glm::dvec3(at(i)), direction));
        farthest = std::max(farthest, std::abs(f));
        auto bits = BitCast<uint32_t>(f);
        bits = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
        along[i] = uint64_t{bits} << 32 | i;
    }
    std::sort(along.begin(), along.end());
    auto place = [&](size_t k) {
        auto bits = static_cast<uint32_t>(along[k] >> 32);
        return static_cast<double>(BitCast<float>(bits & 0x80000000u ? bits & 0x7fffffffu : ~bits));
    };
    // Rounding to single precision moves each place by at most half a step at
    // the farthest; the reach allows for two such, and a hair for the projection.
    const double reach = radius * (1 + 1e-9) + std::ldexp(static_cast<double>(farthest), -23);
    for (size_t a = 0; a + 1 < count; ++a) {
        double from = place(a);
        if (place(a + 1) - from > reach) continue;  // the usual case: nothing in reach
        auto i = static_cast<uint32_t>(along[a]);
        glm::dvec3 p(at(i));
        for (size_t b = a + 1; b < count && place(b) - from <= reach; ++b) {
            auto j = static_cast<uint32_t>(along[b]);
            if (glm::distance(p, glm::dvec3(at(j))) <= radius) close.emplace_back(std::max(i, j), std::min(i, j));
        }
    }
    std::sort(close.begin(), close.end());
}

}  // namespace Engine::MeshSlicer::Detail
