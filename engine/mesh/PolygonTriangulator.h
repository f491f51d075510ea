#pragma once
// Fills plane polygons with holes with triangles: the slicer's cut faces. Works
// in double precision on points already laid into the plane.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine::PolygonTriangulator {

/// Both take `pointError`, how far each point may lie from where it truly is
/// (the rounding of what it was worked out from): a corner of a convex ring that
/// turns the wrong way by no more than that could make is taken as straight.
///
/// Triangles covering the region that `loops` bound, as index triples into
/// `points`, counter-clockwise. Each loop is a closed ring of point indices (the
/// last point is not repeated): outer boundaries run counter-clockwise, holes
/// clockwise; a hole goes to the smallest outer boundary around it, and outer
/// boundaries may sit inside holes (islands). Only the loops' own points are used,
/// so an edge of a loop is an edge of exactly one triangle and no triangle has
/// zero area unless the loops leave no other choice. A loop of no area, or a
/// clockwise one outside every boundary (only rounding makes these, from slivers
/// standing across the plane), is filled the way it runs, so that its edges are
/// closed off all the same.
std::vector<uint32_t> Triangulate(const std::vector<glm::dvec2>& points, const std::vector<std::vector<uint32_t>>& loops,
                                  double pointError = 0);

/// The usual cut on its own: appends to `out` the triangles of one counter-
/// clockwise `ring` that is convex (each corner turns left, or runs straight
/// on, and it goes round once), as Triangulate would give them. False, with
/// nothing appended, for any other ring.
bool FillConvex(const std::vector<glm::dvec2>& points, const std::vector<uint32_t>& ring, std::vector<uint32_t>& out,
                double pointError = 0);

}  // namespace Engine::PolygonTriangulator
