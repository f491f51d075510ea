#pragma once
// Measures and whole-mesh edits that the cutter, the physics and the tests share.

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"

namespace Engine::MeshOps {

/// Positions closer than this (world units) count as one point when welding.
inline constexpr float c_weldEpsilon = 1e-4f;

/// Total area of the triangles of every sub-mesh, in square units; 0 for an empty
/// mesh. A triangle naming a vertex the mesh lacks adds nothing.
float SurfaceArea(const Mesh& mesh);
/// Enclosed volume in cubic units, by the divergence theorem: positive when the
/// triangles wind counter-clockwise seen from outside, negative when inside out.
/// Only meaningful for a closed mesh; a triangle naming a vertex the mesh lacks adds nothing.
float Volume(const Mesh& mesh);
/// True when, after welding positions within `weldEpsilon`, every edge is used by
/// exactly two triangles running it in opposite directions, and no triangle
/// collapses. Vertices split for flat shading or UV seams do not open a mesh.
/// An empty mesh is not closed.
bool IsClosed(const Mesh& mesh, float weldEpsilon = c_weldEpsilon);
/// Moves positions by `m` and normals by its inverse transpose (renormalised); a
/// mirroring matrix also reverses the winding so that faces still look outward.
void Transform(Mesh& mesh, const Mat4& m);
/// Appends `part` to `mesh`: its vertices after the existing ones, its sub-meshes
/// merged into `mesh`'s by index. An optional array one of them lacks is filled with zeros.
void Append(Mesh& mesh, const Mesh& part);

}  // namespace Engine::MeshOps
