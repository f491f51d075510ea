#pragma once
// Holds the mesh of its scene object. Copies of the object share the mesh until
// one of them asks to edit it (the cutter slices the gem's own mesh, never the
// one its copies or the level template still show). The mesh comes from a
// procedural shape named in the document, from a mesh asset, or from code.

#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/ShapeName.h"

namespace Engine {

/// The mesh a filter holds. Documents give null or {"asset": path}; dumps show the
/// mesh's name and size; copies share it.
struct FilterMesh {
    std::shared_ptr<Mesh> Shared;  ///< null until there is a mesh
};

template <>
struct FieldTraits<FilterMesh> {
    static void Read(const Json& j, FilterMesh& v, ReadContext& ctx);
    static Json Write(const FilterMesh& v, WriteContext& ctx);
    static void Copy(FilterMesh& d, const FilterMesh& s, CopyContext&) { d.Shared = s.Shared; }
};

class MeshFilter final : public Component {
public:
    ShapeName Shape;           ///< procedural shape made when no mesh is held ("box", "gem:Octa"); empty for none
    Vec3 ShapeSize{1, 1, 1};   ///< local units: the shape at one unit across, stretched by this per axis
    int ShapeSegments = 24;    ///< around the axis of a round shape; over an arch's top; 4 per panel corner
    int ShapeRings = 12;       ///< sphere bands from pole to pole; torus segments around the tube
    float ShapeTube = 0.25f;   ///< torus tube / outer radius; arch bar / width; panel corner / smaller side

    static void Fields(FieldList& f) {
        f.Add("Shape", &MeshFilter::Shape);
        f.Add("ShapeSize", &MeshFilter::ShapeSize);
        f.Add("ShapeSegments", &MeshFilter::ShapeSegments);
        f.Add("ShapeRings", &MeshFilter::ShapeRings);
        f.Add("ShapeTube", &MeshFilter::ShapeTube);
        // Last, so that a copy takes the shared mesh after the shape fields.
        f.Add("Mesh", &MeshFilter::_mesh);
    }

    /// Creation: makes the shape's mesh now, so a bad shape is reported with the level.
    void Awake() override;

    /// The mesh to draw and collide with: the one held, else the shape's (made on
    /// first use); null when there is neither. A holder keeps the version it took:
    /// later edits go to this object's own copy.
    std::shared_ptr<const Mesh> SharedMesh() const;
    /// The same mesh, without taking a share of it (the renderer reads every filter each frame).
    const Mesh* GetMesh() const;
    /// Holds `mesh` (or none) instead of the shape's; shared with whoever else holds it.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// This object's own mesh to change in place: a private copy is made first when
    /// the mesh is shared with anyone (a copy of the object, the shape cache, an
    /// asset, a collider), and an empty mesh when there is none. The reference stays
    /// this object's until the object is copied or its mesh replaced.
    Mesh& MeshForEdit();
    /// Drops the held mesh so that the next read makes the shape again (after
    /// changing the shape fields in code).
    void RebuildShape();
    /// Goes up whenever the mesh may have changed (replaced, rebuilt or handed out
    /// for editing), so a collider or renderer can tell its copy is stale.
    uint32_t Revision() const { return _revision; }

private:
    void EnsureMesh() const;

    mutable FilterMesh _mesh;
    mutable bool _shapeFailed = false;  ///< the shape could not be made; reported once
    uint32_t _revision = 0;
};

}  // namespace Engine
