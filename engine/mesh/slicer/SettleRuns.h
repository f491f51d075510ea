#pragma once
// What both sets of vertex passes share in Settle: the side a distance gives,
// and the runs of one side's vertices, which let the settled vertices go over
// to their hull in bulk and their places be counted run by run.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// The where bits of a vertex at distance `d`: 3 - 2 up - down for up and down 1 or 0.
inline uint32_t SideOf(float d, float band) { return (3 - 2 * (d > band) - (d < -band)) << 30; }

/// The runs as Settle finds them, in `scratch.Runs`: where the side changes, a
/// run of one side's vertices ends and the next one begins, at the place in its
/// hull that the runs before it leave.
class SettleRuns {
public:
    explicit SettleRuns(SliceScratch& scratch) : _scratch(scratch) {}

    /// A run of `side` begins at vertex `v` (none for c_nearPlane), ending the one before.
    void Start(size_t v, uint32_t side) {
        if (_side != c_nearPlane) _settled[_side == c_above ? 0 : 1] += static_cast<uint32_t>(v - _start);
        _side = side;
        _start = v;
        if (side == c_nearPlane) return;
        const size_t hull = side == c_above ? 0 : 1;
        _scratch.Runs[hull].emplace_back(static_cast<uint32_t>(v), _settled[hull]);
    }
    /// Ends the last run at `count`: how many vertices each hull has settled.
    std::array<uint32_t, 2> End(size_t count) {
        Start(count, c_nearPlane);
        return _settled;
    }

private:
    SliceScratch& _scratch;
    std::array<uint32_t, 2> _settled{};
    uint32_t _side = c_nearPlane;
    size_t _start = 0;
};

/// Calls `fill(to, start, length)` for each run of each hull: its where words
/// at `to` are to count up from `start` (its side and its first place).
template <class Fill>
void ForEachRun(const SliceScratch& scratch, uint32_t* where, const std::array<uint32_t, 2>& settled, Fill&& fill) {
    for (size_t hull = 0; hull < 2; ++hull) {
        const auto& runs = scratch.Runs[hull];
        const uint32_t side = hull == 0 ? c_above : c_below;
        for (size_t r = 0; r < runs.size(); ++r) {
            const auto [first, place] = runs[r];
            const uint32_t length = (r + 1 < runs.size() ? runs[r + 1].second : settled[hull]) - place;
            fill(where + first, side | place, length);
        }
    }
}

}  // namespace Engine::MeshSlicer::Detail
