/*
 * Finds pairs of pieces in one hull with the same points but opposite winding, marks their
 * triangles in the index lists, then closes the gaps in one sweep.
 */
#include "engine/mesh/slicer/RemoveFolds.h"

#include <algorithm>

namespace Engine::MeshSlicer::Detail {

void RemoveFolds(std::vector<Piece>& pieces, Mesh& upper, Mesh& lower) {
    std::sort(pieces.begin(), pieces.end());
    bool removed = false;
    for (size_t i = 0; i < pieces.size();) {
        size_t j = i;
        while (j < pieces.size() && pieces[j].Upper == pieces[i].Upper && pieces[j].Points == pieces[i].Points) ++j;
        // Sorted by winding within the run: the plain ones first, then the reversed.
        size_t plain = i;
        while (plain < j && !pieces[plain].Reversed) ++plain;
        // Pairs one plain with one reversed until either runs out: two plain and one reversed lose
        // one pair, and one plain piece stays.
        for (size_t a = i, b = plain; a < plain && b < j; ++a, ++b)
            for (const Piece* piece : {&pieces[a], &pieces[b]}) {
                auto& list = (piece->Upper ? upper : lower).SubMeshes[piece->SubMesh];
                // Only marked here, so that the offsets of the pieces still to come hold.
                std::fill_n(list.begin() + piece->Offset, 3, c_none);
                removed = true;
            }
        i = j;
    }
    if (!removed) return;
    for (Mesh* hull : {&upper, &lower})
        for (auto& list : hull->SubMeshes) {
            size_t kept = 0;
            for (size_t t = 0; t + 2 < list.size(); t += 3)
                if (list[t] != c_none) {
                    std::copy_n(list.begin() + t, 3, list.begin() + kept);
                    kept += 3;
                }
            list.resize(kept);
        }
}

}  // namespace Engine::MeshSlicer::Detail
