#pragma once
// The corners a hull makes besides the source vertices it keeps.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/slicer/SlicerBasics.h"

namespace Engine::MeshSlicer::Detail {

/// A hull's new corners' arrays as plain pointers, for the passes that set many
/// corners: through the hull, every corner would look the arrays up again.
struct CornerArrays {
    Vec3* Positions;
    Vec3* Normals;
    Vec2* Uv;
    Vec2* Uv2;

    /// Sets every attribute of corner `at`.
    void Set(uint32_t at, const Vec3& position, const Vec3& normal, const Vec2& uv, const Vec2& uv2) const {
        Positions[at] = position;
        Normals[at] = normal;
        Uv[at] = uv;
        Uv2[at] = uv2;
    }
};

/// The corners a hull gets besides the settled source vertices (copies of near
/// corners, crossings, the cap's corners), gathered as they are made and put
/// after the settled ones when the hull is finished. They are written in place
/// into room kept from slice to slice, every attribute whether or not the
/// source has it (only those it has go over).
struct NewCorners {
    std::vector<Vec3> Positions, Normals;
    std::vector<Vec2> Uv, Uv2;
    uint32_t Count = 0;

    /// A corner more, set at once: its place among the new ones.
    uint32_t Add(const Vec3& position, const Vec3& normal, const Vec2& uv, const Vec2& uv2) {
        if (Count == _room) Grow(1);
        From(Count).Set(0, position, normal, uv, uv2);
        return Count++;
    }
    /// The arrays from corner `at` on.
    CornerArrays From(uint32_t at) { return {&Positions[at], &Normals[at], &Uv[at], &Uv2[at]}; }
    /// Room for `count` more, to be filled in place: the first of them.
    uint32_t Make(uint32_t count) {
        if (_room - Count < count) Grow(count);
        uint32_t first = Count;
        Count += count;
        return first;
    }

private:
    VOREL_SLICER_NOINLINE void Grow(uint32_t more) {
        _room = std::max({64u, 2 * _room, Count + more});
        Positions.resize(_room);
        Normals.resize(_room);
        Uv.resize(_room);
        Uv2.resize(_room);
    }

    uint32_t _room = 0;
};

}  // namespace Engine::MeshSlicer::Detail
