/*
 * Sizes, partly undoes and tidies the working tables that a thread's slices reuse. The tables hung
 * on vertices are put back entry by entry, from the touched corners and the crossings, so tidying
 * them costs by the size of the cut and not of the mesh. A lease runs End before it frees the
 * thread's scratch for the next slice.
 */
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

void SliceScratch::Begin(size_t vertices) {
    Distance.resize(vertices);
    Where.resize(vertices);
    Side.resize(vertices);
    // Only the new room needs filling: End has left the older entries at c_none.
    for (auto* table : {&Rep, &Late[0], &Late[1], &CrossingsAt, &CandidatesAt})
        if (table->size() < vertices) table->resize(vertices, c_none);
}

void SliceScratch::TakeBackPieces() {
    for (size_t h = 0; h < 2; ++h)
        for (size_t s = 0; s < Sorted.size(); ++s) Filled[h][s] = Sorted[s].WholeIndices[h];
}

void SliceScratch::ClearOutline() {
    for (const EdgeCrossing& x : Crossings) CrossingsAt[x.Low] = c_none;  // the guess lists no corner as touched
    Crossings.clear();
    Candidates.clear();
    Points.clear();
    Edges.clear();
    for (auto& made : New) made.Count = 0;
}

void SliceScratch::TakeBackCorners() {
    for (uint32_t v : Touched) Late[0][v] = Late[1][v] = CandidatesAt[v] = c_none;
}

void SliceScratch::End() {
    for (uint32_t v : Touched) Rep[v] = Late[0][v] = Late[1][v] = CrossingsAt[v] = CandidatesAt[v] = c_none;
    Touched.clear();
    ClearOutline();
    for (auto& runs : Runs) runs.clear();
    Near.clear();
    Pieces.clear();
    Forced.clear();
}

ScratchLease::ScratchLease() {
    thread_local SliceScratch shared;
    thread_local bool busy = false;
    if (busy) {
        // _busy stays null here, so the end of this inner lease leaves the outer one's mark
        // standing.
        _own = std::make_unique<SliceScratch>();
        _scratch = _own.get();
    } else {
        busy = true;
        _busy = &busy;
        _scratch = &shared;
    }
}

ScratchLease::~ScratchLease() {
    _scratch->End();
    if (_busy) *_busy = false;
}

}  // namespace Engine::MeshSlicer::Detail
