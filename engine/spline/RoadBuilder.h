#pragma once
// Lays a road along a spline: a flat slab whose top is the path itself (so a
// runner on the path stands on it), a raised kerb along each edge, a start line
// just ahead of the path's start and a finish band that ends where the path
// ends. The road carries on a little, straight, behind the start and past the
// end, so that the first and last views are not of its cut-off edge.
//
// The mesh says what each face is through its first UV set, which the road
// shader (assets/shaders/road.frag) reads back:
//   u = 2 * part + across, with across running 0..1 over the face from the left
//       edge to the right (or from the bottom up, on a kerb's side),
//   v = distance along the path from its start, world units (negative behind it),
//       except on the finish band, where it is the distance from the band's near
//       edge, so that the chequer's rows line up with the band.
// So the shader can draw stripes that stay put on the road as the runner passes,
// a chequer on the finish band, and kerb blocks, with no texture at all. The
// start line is white between two thin lines of ink.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Serialization.h"
#include "engine/mesh/Mesh.h"

namespace Engine {

class Spline;

/// What a road face is, as its first UV set names it.
enum class RoadPart { Surface = 0, Kerb = 1, StartLine = 2, Finish = 3, Underside = 4, Ink = 5 };

/// The cross-section and the markings of a road, world units.
struct RoadShape {
    float HalfWidth = 2.8f;     ///< centre line to the inner face of a kerb
    float KerbWidth = 0.35f;    ///< across the top of a kerb
    float KerbHeight = 0.16f;   ///< a kerb's top above the surface
    float Depth = 0.6f;         ///< the slab's thickness below the surface
    float Step = 1.5f;          ///< the most distance between two cross-sections
    float Before = 8;           ///< road laid straight back behind the path's start
    float After = 2;            ///< road laid straight on past the path's end
    float StartLine = 0.9f;     ///< the path's start to the near edge of the start line
    float StartLength = 0.7f;   ///< the start line, along the road, its ink included
    float InkWidth = 0.08f;     ///< each of the start line's two edges of ink
    float FinishLength = 2.4f;  ///< the finish band, ending at the path's end

    static void Fields(FieldListOf<RoadShape>& f) {
        f.Add("HalfWidth", &RoadShape::HalfWidth);
        f.Add("KerbWidth", &RoadShape::KerbWidth);
        f.Add("KerbHeight", &RoadShape::KerbHeight);
        f.Add("Depth", &RoadShape::Depth);
        f.Add("Step", &RoadShape::Step);
        f.Add("Before", &RoadShape::Before);
        f.Add("After", &RoadShape::After);
        f.Add("StartLine", &RoadShape::StartLine);
        f.Add("StartLength", &RoadShape::StartLength);
        f.Add("InkWidth", &RoadShape::InkWidth);
        f.Add("FinishLength", &RoadShape::FinishLength);
    }
};

class RoadBuilder {
public:
    /// Shortest path a road is laid along; anything shorter is refused.
    static constexpr double c_minLength = 1e-3;

    /// The road along `spline` in the local space of `spline`'s owner (one sub-mesh,
    /// flat faces, UVs as above). Null, with `error` saying why, for a path without
    /// length, a path shorter than its start line and finish band, or a shape
    /// whose sizes are not positive.
    static std::unique_ptr<Mesh> Build(const Spline& spline, const RoadShape& shape, std::string& error);

    /// The part a first-UV `u` names.
    static RoadPart PartOf(float u);
};

}  // namespace Engine
