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
    std::string Shape;      ///< "box", "cylinder", "torus", "sphere" or "gem:<cut>" ("gem:Octa")
    /// Local units: the shape at one unit across (box, cylinder and sphere fill the
    /// unit cube), stretched by this along each axis.
    Vec3 Size{1, 1, 1};
    int Segments = 24;      ///< around the axis (cylinder, sphere, torus)
    int Rings = 12;         ///< sphere bands from pole to pole; torus segments around the tube
    float TorusTube = 0.25f;  ///< torus: the tube's radius as a share of the outer radius, in (0, 0.5)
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
