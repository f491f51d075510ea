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
/// An upright cone along Y, its point on top, in `segments` flat facets around (at least 3).
std::unique_ptr<Mesh> Cone(float radius, float height, int segments);
/// A coin: a disc along Y, `thickness` thick, whose faces are sunk a little inside a
/// raised rim; `segments` flat facets around (at least 6).
std::unique_ptr<Mesh> Coin(float radius, float thickness, int segments);
/// A gate's arch standing on the XZ plane's origin line: two posts and a round top
/// over an opening that is open at the bottom, `size` across (x), high (y) and deep
/// (z), its bar `bar` thick. The top is half an ellipse as wide as the arch (a half
/// circle when the arch is tall enough) in `segments` flat facets (at least 2).
/// A bar that leaves no opening gives an empty mesh.
std::unique_ptr<Mesh> Arch(const Vec3& size, float bar, int segments);
/// A slab facing -Z with rounded corners, `size` across (x), high (y) and thick (z),
/// each corner a quarter circle of `cornerRadius` in `cornerSegments` steps (at
/// least 1; a radius of 0 keeps square corners). The front and back faces' first UV
/// set runs 0..1 across and up the slab, so that a shader can shade it by place.
std::unique_ptr<Mesh> Panel(const Vec3& size, float cornerRadius, int cornerSegments);
/// A ball of twenty spikes: an icosahedron whose corners lie `core` from the centre,
/// a point raised over each face to `reach`. Flat-shaded; `reach` must pass `core`.
std::unique_ptr<Mesh> SpikeBall(float core, float reach);
/// A faceted gem of the cut, about 1 unit across, flat-shaded; with `facetSteps`
/// above 1 each triangle of a facet is a grid of that many steps a side (a
/// facet stays flat, with vertices of its own).
std::unique_ptr<Mesh> Gem(GemCut cut, int facetSteps = 1);

}  // namespace Engine::Shapes
