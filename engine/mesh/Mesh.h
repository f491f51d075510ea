#pragma once
// Triangle meshes: the gem, the track's colliders, the procedural content. One
// vertex array with per-vertex normals and two UV sets (the second one addresses
// the paint map), and index lists split into sub-meshes, one per material.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace Engine {

class Mesh : public Asset {
public:
    std::string Name;
    std::vector<Vec3> Positions;
    std::vector<Vec3> Normals;  ///< one per position (or empty)
    std::vector<Vec2> Uv;       ///< first UV set, one per position (or empty)
    std::vector<Vec2> Uv2;      ///< second UV set, one per position (or empty)
    /// Triangles as index triples into the vertex arrays, one list per sub-mesh.
    std::vector<std::vector<uint32_t>> SubMeshes;

    size_t VertexCount() const { return Positions.size(); }
    size_t TriangleCount() const;
    /// Every sub-mesh's triangles in one list, in sub-mesh order.
    std::vector<uint32_t> AllIndices() const;
    /// Axis-aligned bounds of the positions (min, max); both zero for an empty mesh.
    std::pair<Vec3, Vec3> Bounds() const;
    /// Per-vertex normals from the triangles (area-weighted), replacing any there were.
    void RecalculateNormals();
    /// True when the optional arrays match the positions and every index is in range.
    bool IsValid() const;
};

}  // namespace Engine
