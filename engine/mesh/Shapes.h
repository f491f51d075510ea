#pragma once
// Procedural meshes, so levels and tests need no outside art. Every shape is a
// closed solid centred on the origin (+Y up) with outward winding, normals, a UV
// set, and a second UV set that lays the surface into 0..1 without overlap (the
// paint map's address). Tessellation counts below their minimum are raised to it;
// a size that is not positive gives an empty mesh.

#include <memory>

#include "engine/core/Math.h"
#include "engine/mesh/GemCut.h"
#include "engine/mesh/Mesh.h"

namespace Engine::Shapes {

/// An axis-aligned box of `size` (x, y, z), flat faces.
std::unique_ptr<Mesh> Box(const Vec3& size);
/// An upright cylinder along Y: smooth side of `segments` (at least 3) around, flat caps.
std::unique_ptr<Mesh> Cylinder(float radius, float height, int segments);
/// A ring around Y: `majorRadius` to the tube's centre, `minorRadius` of the tube
/// (must be smaller); at least 3 segments each way. Smooth.
std::unique_ptr<Mesh> Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments);
/// A UV sphere: `rings` bands from pole to pole (at least 2), `segments` around (at
/// least 3); each pole is a fan of whole triangles. Smooth.
std::unique_ptr<Mesh> Sphere(float radius, int rings, int segments);
/// A faceted gem of the cut, about 1 unit across, flat-shaded; with `facetSteps`
/// above 1 each triangle of a facet is a grid of that many steps a side (a
/// facet stays flat, with vertices of its own).
std::unique_ptr<Mesh> Gem(GemCut cut, int facetSteps = 1);

}  // namespace Engine::Shapes
