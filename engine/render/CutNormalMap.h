#pragma once
// The polish of a finished cut: a map from a direction out of the gem's centre
// (in the gem's own space, +Y up) to the small facet a cutter would have ground
// there. The facets are arranged in rings with the symmetry of the cut (four for
// a square, three for a trillion, steps for the step cuts), so the finished gem
// sparkles in its own pattern as it turns. The map is an octahedral projection
// of the sphere into one square texture, which GL ES 3 and WebGL 2 both sample as
// a plain 2D texture: each texel holds the facet's direction (RGB, 0.5 + n / 2)
// and a steady shade of that facet (A).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/GemCut.h"

namespace Engine::CutNormalMap {

/// Texels along each side of a map.
inline constexpr int c_size = 256;

/// Where a unit direction falls in the map, each coordinate 0..1 (the shader's Octahedral does the same).
Vec2 Encode(const Vec3& direction);
/// The unit direction at map coordinates `uv`, each 0..1.
Vec3 Decode(const Vec2& uv);

/// The cut a texture name asks for: "cut_<cut>_normals", the cut's name in lower
/// case ("cut_square_normals", "cut_pear_normals"); nothing for any other name.
std::optional<GemCut> CutOfName(std::string_view name);

/// The facet directions of a cut, unit vectors in the gem's own space.
std::vector<Vec3> Facets(GemCut cut);

/// The map of `cut`: c_size x c_size RGBA8 texels, rows from v = 0 up.
std::vector<uint8_t> Make(GemCut cut);

}  // namespace Engine::CutNormalMap
