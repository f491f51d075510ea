#pragma once
// Where outline points have become one, a piece can come to lie on another of
// its hull with the opposite winding: a fold of no volume. Their shared edges
// then have four faces and the hull is no longer closed edge to edge, yet the
// two bound nothing: both go. Their outline edges cancel each other as well.

#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/slicer/NearPlaneRecords.h"

namespace Engine::MeshSlicer::Detail {

/// Takes every fold among `pieces` (sorted here) out of the hulls' index lists.
void RemoveFolds(std::vector<Piece>& pieces, Mesh& upper, Mesh& lower);

}  // namespace Engine::MeshSlicer::Detail
