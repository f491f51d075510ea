#pragma once
// Procedural shapes by name, for documents that give an object a mesh without
// outside art. A shape is built once per set of parameters and shared by every
// object that asks while any of them still holds it.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"

namespace Engine {

/// A shape's name and the parameters that shape reads.
struct ShapeParams {
    /// "box", "cylinder", "torus", "sphere", "cone", "coin", "arch", "panel",
    /// "spikeball" or "gem:<cut>" ("gem:Octa")
    std::string Shape;
    /// Local units: the box the shape fills. Most shapes are made one unit across
    /// and stretched by this along each axis; an arch and a panel are made at this
    /// size, so that their bars and corners stay round.
    Vec3 Size{1, 1, 1};
    int Segments = 24;      ///< around the axis (cylinder, sphere, torus, cone, coin); over an arch's top; 4 per panel corner
    int Rings = 12;         ///< sphere bands from pole to pole; torus segments around the tube
    /// Torus: the tube's radius as a share of the outer radius, in (0, 0.5). Arch: its
    /// bar as a share of its width. Panel: its corners' radius as a share of its smaller side.
    float TorusTube = 0.25f;
};

class ShapeLibrary {
public:
    /// Whether `shape` names a procedural shape.
    static bool IsKnown(std::string_view shape);
    /// The names IsKnown accepts, comma separated, for messages.
    static std::string KnownNames();
    /// The shared mesh of these parameters; null for an unknown name or parameters
    /// that make no solid (a size that is not positive, a tube too thick).
    static std::shared_ptr<Mesh> Get(const ShapeParams& params);
};

}  // namespace Engine
