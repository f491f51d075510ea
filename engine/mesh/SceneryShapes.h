#pragma once
// The props that stand around a track so that speed can be felt: simple,
// flat-shaded solids made here, no outside art. Each is made once per track and
// shared by every prop of its kind, so the renderer draws a kind in one
// instanced call; variety comes from each prop's own scale, turn and colour.
// All stand on their base at the origin (+Y up) unless said otherwise.

#include <memory>

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"

namespace Engine::SceneryShapes {

/// A column one unit tall and about half a unit across: a square plinth, an
/// eight-sided shaft and a square capital on top.
std::unique_ptr<Mesh> Column();
/// A crystal about one unit tall standing on its lower point: a six-sided prism
/// between two pyramids, the upper one long and sharp.
std::unique_ptr<Mesh> Crystal();
/// The rock under a floating island: a flat top about two units across at the
/// origin and a lumpy point hanging a unit and a half below it.
std::unique_ptr<Mesh> IslandRock();
/// The grass on a floating island: a low slab, its underside on the origin,
/// a little wider than the rock's top.
std::unique_ptr<Mesh> IslandTop();
/// A flat square of `halfSize` each way of the origin, facing up: the calm water
/// far below the track.
std::unique_ptr<Mesh> Water(float halfSize);

}  // namespace Engine::SceneryShapes
