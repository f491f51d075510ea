#pragma once
// The cut's outline: points on the plane keyed by what made them, and the upper
// hull's open edges between them. Points closer than the weld radius become one:
// after many cuts the plane can cross a crowd of thin faces, whose crossings
// then round to nearly the same place. The pieces between two such points have
// no area and are left out, which keeps the hull closed since their neighbours
// now meet.
//
// Every point is made known before any is used, and a crowd becomes one point
// as a whole (any two within the radius join, and so do their partners): taken
// one by one, a crossing between two points just too far apart to be one would
// join either, and two crossings a hair apart could join different ones, which
// folds the pieces between them.

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

class Outline {
public:
    explicit Outline(SliceScratch& scratch)
        : Points(scratch.Points), Edges(scratch.Edges), _scratch(scratch), _candidates(scratch.Candidates),
          _at(scratch.CandidatesAt) {}

    /// The candidate of the point that representatives `low` <= `high` make;
    /// `position()` gives its place, asked for only the first time. Until the
    /// outline is resolved each candidate is a point of its own, in `Points`.
    template <class Position>
    uint32_t Register(uint32_t low, uint32_t high, Position&& position) {
        for (uint32_t c = _at[low]; c != c_none; c = _candidates[c].Next)
            if (_candidates[c].High == high) return c;
        auto made = static_cast<uint32_t>(_candidates.size());
        _candidates.push_back({high, _at[low]});
        Points.push_back(position());
        _at[low] = made;
        return made;
    }

    /// Gives each crowd one point, at the first made of it; `along` as for
    /// ClosePairs. The pairs in `scratch.Forced` join as if close. Mostly there is
    /// no crowd, and every candidate stays its own point.
    void Resolve(double radius, const glm::dvec3& along);
    /// The outline point a candidate became.
    uint32_t Point(uint32_t candidate) const { return Merged ? _scratch.FinalIds[candidate] : candidate; }

    std::vector<Vec3>& Points;                          ///< the outline's points, in the scratch
    std::vector<std::pair<uint32_t, uint32_t>>& Edges;  ///< the upper hull's edges on the plane, point to point
    bool Merged = false;                                ///< two points of different making became one

private:
    SliceScratch& _scratch;
    std::vector<Candidate>& _candidates;
    std::vector<uint32_t>& _at;
};

}  // namespace Engine::MeshSlicer::Detail
