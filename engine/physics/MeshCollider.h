#pragma once
// A collider made of a mesh's triangles, kept in a bounding-volume tree in the
// mesh's own space so that rays and overlaps only test the triangles near them.
// With Convex set, the mesh is taken as a closed convex hull (what a simulated
// piece needs); otherwise it is a surface (the track, the gem as a target).
// The tree is rebuilt when a different mesh is set; after editing a mesh in
// place, call SetMesh again with it.

#include <memory>

#include "engine/physics/AabbTree.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshRef.h"

namespace Engine {

class MeshCollider : public Collider {
public:
    bool Convex = false;  ///< treat the mesh as a convex volume rather than a surface

    static void Fields(FieldList& f) {
        Collider::Fields(f);
        f.Add("Convex", &MeshCollider::Convex);
        f.Add("Mesh", &MeshCollider::_mesh);
    }

    /// The mesh it collides with (may be null).
    const std::shared_ptr<const Mesh>& GetMesh() const { return _mesh.Shared; }
    /// Takes a mesh (or null); the triangle tree is rebuilt on next use.
    void SetMesh(std::shared_ptr<const Mesh> mesh);

    /// Calls visit(triangleIndex, a, b, c) with world corners for each triangle whose bounds meet `region`.
    void TrianglesAt(const Mat4& toWorld, const Aabb& region,
                     const std::function<void(int, const Vec3&, const Vec3&, const Vec3&)>& visit) const;

    Aabb BoundsAt(const Mat4& toWorld) const override;
    bool ConvexAt(const Mat4& toWorld, ConvexPiece& out) const override;
    void PiecesAt(const Mat4& toWorld, const Aabb& region,
                  const std::function<void(const ConvexPiece&)>& visit) const override;
    bool RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                   RaycastHit& hit) const override;
    void ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const override;
    Vec3 LocalCenter() const override;
    Vec3 LocalHalfSize() const override;
    ShapeState Shape() const override;

private:
    void EnsureBuilt() const;
    bool FinishHit(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, int triangle, float t, float u,
                   float v, RaycastHit& hit) const;

    MeshRef _mesh;
    // Caches of the mesh above, made on first use after it changed.
    uint32_t _meshVersion = 0;  ///< counts SetMesh calls, so that setting the same mesh again rebuilds
    mutable bool _built = false;
    mutable uint32_t _builtVersion = 0;
    mutable const Mesh* _builtFor = nullptr;
    mutable size_t _builtVertices = 0;
    mutable std::vector<uint32_t> _indices;
    mutable std::vector<Vec3> _hullPoints;  ///< the distinct positions of the mesh
    mutable AabbTree _tree;
    mutable Aabb _localBounds;
    mutable Vec3 _centroid{0};
};

}  // namespace Engine
