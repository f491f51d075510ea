#pragma once
// Corners within the plane's tolerance count as on it and keep their places, a
// hair off it, and crossings keep their rounding: seen along the plane's
// normal, the section's outline can then run back over itself where its points
// crowd (two points swapped along a slanting face, a sliver folded over). No
// fill of such an outline can face out everywhere, since over the fold the
// outline winds the wrong way. The slice looks for this only when the cap is
// not the usual convex one, judges it exactly, and makes the points at each
// fold one point, as the outline's crowds are, until the outline lies flat.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/mesh/slicer/Outline.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// Whether every triangle of `cap` (indices into `points`, counter-clockwise
/// seen from where `normal` points) turns counter-clockwise seen from there,
/// judged exactly: none faces into its hull, and none stands on its edge.
bool CapFacesOut(const std::vector<uint32_t>& cap, const std::vector<Vec3>& points, const Vec3& normal);

/// For each place where the outline's `loops` cross themselves or each other
/// seen along `normal` (two edges crossing or touching, or an edge running back
/// along the one before it), the closest two of the edges' ends, one of each, to
/// be made one point: added to `scratch.Forced` by the candidates they were made
/// from, which the next near pass resolves as a crowd (Outline::Resolve). `flat`
/// is the outline laid into the plane, to find the edges near each other. Two
/// crossing edges a few steps apart along one loop have the run between them
/// made one point instead. Where nothing crosses, each triangle of `cap` that
/// faces in has its shortest side's ends paired. False when no new pair was found.
bool FindFolds(const std::vector<std::vector<uint32_t>>& loops, const std::vector<uint32_t>& cap,
               const Outline& outline, const std::vector<glm::dvec2>& flat, const Vec3& normal, SliceScratch& scratch);

}  // namespace Engine::MeshSlicer::Detail
