#pragma once
// Triangle meshes: the gem, the track's colliders, the procedural content. One
// vertex array with per-vertex normals and two UV sets (the second one addresses
// the paint map), and index lists split into sub-meshes, one per material.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"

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
    /// A new mesh with the same name and data (meshes are objects, so not copyable).
    std::unique_ptr<Mesh> Clone() const;

    /// Goes up on every MarkChanged, so that a GPU copy keyed by this mesh's
    /// identity can tell it is stale without comparing the arrays.
    uint32_t Version() const { return _version; }
    /// Call after editing the arrays in place; RecalculateNormals calls it itself.
    void MarkChanged() { ++_version; }

    /// A mesh document lists its arrays under these names; "SubMeshes" holds index lists.
    static void Fields(FieldList& f) {
        f.Add("Name", &Mesh::Name);
        f.Add("Positions", &Mesh::Positions);
        f.Add("Normals", &Mesh::Normals);
        f.Add("Uv", &Mesh::Uv);
        f.Add("Uv2", &Mesh::Uv2);
        f.Add("SubMeshes", &Mesh::SubMeshes);
    }

private:
    uint32_t _version = 0;
};

}  // namespace Engine
