#pragma once
// Splits a closed mesh along a plane into two closed hulls: the laser's cut of
// the gem and the test bench's carve. Each hull keeps the faces on its side
// (triangles the plane crosses are split, their normals and both UV sets
// interpolated at the new corners) and is closed over the cut by a cap: the
// section of the solid, however many separate pieces it has and however many
// holes each piece has (a ring cut flat through its hole gives two discs with
// a hole each). The cap looks out of its hull, along -normal on the upper hull
// and +normal on the lower one.
//
// Corners within a small distance of the plane (a share of the mesh's size)
// count as lying on it, so that a plane through corners, along
// edges or over a whole face splits cleanly without slivers, and positions that
// differ only by rounding (the seam of a smooth mesh) are judged as one point.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"

namespace Engine {

/// The rectangle of texture space the cap's UVs are laid into: the cap's bounds
/// in the plane map onto it with their aspect kept. A zero size puts every cap
/// corner at `Start`.
struct TextureRegion {
    Vec2 Start{0, 0};
    Vec2 Size{1, 1};
};

/// The two halves of a slice, each a closed solid with outward winding.
struct SlicedHull {
    std::unique_ptr<Mesh> Upper;  ///< the side the plane's normal points to
    std::unique_ptr<Mesh> Lower;  ///< the other side
};

namespace MeshSlicer {

/// Shares of the mesh's size (the diagonal of its bounds) within which a corner
/// counts as on the plane, and of its largest coordinate within which two
/// positions count as one point (a few steps of single-precision rounding).
inline constexpr double c_planeShare = 1e-5;
inline constexpr double c_weldShare = 4e-7;

/// Slices `mesh` by the plane through `point` with `normal` (mesh space; need not
/// be unit length). The cap's triangles go into sub-mesh `capSubMesh` (the hulls
/// get empty sub-meshes up to it when the mesh has fewer); its UVs (both sets) lie
/// in `region`. Nothing when the plane does not cross the mesh (every corner on
/// one side or on the plane), when the normal is zero, or when the mesh is not
/// valid or holds a position that is not finite.
std::optional<SlicedHull> Slice(const Mesh& mesh, const Vec3& point, const Vec3& normal,
                                const TextureRegion& region = {}, int capSubMesh = 0);

}  // namespace MeshSlicer
}  // namespace Engine
