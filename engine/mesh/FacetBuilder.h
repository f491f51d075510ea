#pragma once
// Builds flat-shaded solids face by face. Every face gets vertices of its own, so
// its normal is the face normal, and a tile of its own in the second UV set, so
// a paint texture can address any point of the surface without two faces
// sharing a texel.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"

namespace Engine {

class FacetBuilder {
public:
    /// `interior` is a point inside the solid; faces are turned to look away from it.
    explicit FacetBuilder(const Vec3& interior) : _interior(interior) {}

    /// Adds a flat convex polygon of three or more corners, in order around it
    /// (either direction). Its winding is made outward from the interior point.
    void AddFace(std::vector<Vec3> corners);
    /// The same, its winding made so that its normal points along `outward`: for
    /// solids that are not convex, where no single interior point sees every face.
    void AddFace(std::vector<Vec3> corners, const Vec3& outward);

    /// The solid as one sub-mesh: face normals, Uv spanning 0..1 on each face (aspect
    /// kept), Uv2 the same laid into one atlas tile per face. With `steps` above 1
    /// each triangle of a face becomes a grid of steps x steps coplanar ones, which
    /// share the face's vertices (a face still has a vertex set of its own).
    std::unique_ptr<Mesh> Build(std::string name, int steps = 1) const;

private:
    struct Face {
        std::vector<Vec3> Corners;
        Vec3 Normal;
    };
    void EmitFace(Mesh& mesh, const Face& face, Vec2 tileOrigin, float tileSize, int steps) const;

    Vec3 _interior;
    std::vector<Face> _faces;
};

}  // namespace Engine
