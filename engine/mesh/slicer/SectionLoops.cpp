/*
 * Turns directed edges between outline points into closed loops, by two routes. SimpleLoops links
 * each point to one next and one previous point and follows the links, refusing anything less
 * regular. The other route takes two calls in order: OpenEdges cancels edges against their
 * reverses and groups the rest by start point in the scratch, and Loops walks those groups,
 * choosing by angle where several edges leave a point.
 */
#include "engine/mesh/slicer/SectionLoops.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace Engine::MeshSlicer::Detail {

// Grouped by their start first (a point has one or two), each edge finds its
// reverse among a handful.
void OpenEdges(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points, SliceScratch& scratch) {
    auto& from = scratch.GroupFrom;
    auto& cursor = scratch.Cursor;
    auto& grouped = scratch.Grouped;
    auto& open = scratch.Open;
    auto& openFrom = scratch.OpenFrom;
    // Counts go one slot up, so the running sum turns them into each group's beginning: starts 0,
    // 0, 2 among three points give 0, 2, 2, 3.
    from.assign(points + 1, 0);
    for (auto& e : edges) ++from[e.first + 1];
    for (size_t p = 1; p <= points; ++p) from[p] += from[p - 1];
    cursor.assign(from.begin(), from.end() - 1);  // where the next edge of each group goes
    grouped.resize(edges.size());
    for (auto& e : edges) grouped[cursor[e.first]++] = e;
    // Equal edges must stand side by side for the count of copies below.
    for (size_t p = 0; p < points; ++p)
        for (uint32_t i = from[p] + 1; i < from[p + 1]; ++i)
            for (uint32_t j = i; j > from[p] && grouped[j] < grouped[j - 1]; --j) std::swap(grouped[j], grouped[j - 1]);
    open.clear();
    open.reserve(edges.size());
    openFrom.resize(points + 1);
    for (size_t p = 0; p < points; ++p) {
        openFrom[p] = static_cast<uint32_t>(open.size());
        for (uint32_t i = from[p]; i < from[p + 1];) {
            uint32_t j = i;
            while (j < from[p + 1] && grouped[j] == grouped[i]) ++j;
            auto [a, b] = grouped[i];
            ptrdiff_t back = 0;
            for (uint32_t k = from[b]; k < from[b + 1]; ++k) back += grouped[k].second == a;
            // Copies less reverses, signed because it can go below zero: two of a to b and one of
            // b to a leave one a to b, and from b's side 1 - 2 adds nothing.
            for (auto k = static_cast<ptrdiff_t>(j - i) - back; k > 0; --k) open.push_back(grouped[i]);
            i = j;
        }
    }
    openFrom[points] = static_cast<uint32_t>(open.size());
}

bool LinkEdges(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points, SliceScratch& scratch) {
    scratch.NextPoint.assign(points, c_none);
    scratch.PreviousPoint.assign(points, c_none);
    uint32_t* const next = scratch.NextPoint.data();
    uint32_t* const previous = scratch.PreviousPoint.data();
    for (auto [a, b] : edges) {
        if (next[a] != c_none || previous[b] != c_none) return false;
        next[a] = b;
        previous[b] = a;
    }
    return true;
}

bool SimpleLoops(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points,
                 std::vector<std::vector<uint32_t>>& loops, SliceScratch& scratch) {
    if (!LinkEdges(edges, points, scratch)) return false;
    // With at most one edge each way at a point and no chain ends, every linked point is on a
    // ring, so only a ring under three points can still fail.
    for (uint32_t p = 0; p < points; ++p)
        if (ChainEnd(scratch, p)) return false;
    return FollowLoops(points, loops, scratch, [](uint32_t, uint32_t) { return true; });
}

std::vector<std::vector<uint32_t>> Loops(const std::vector<glm::dvec2>& points, SliceScratch& scratch) {
    const auto& edges = scratch.Open;
    const auto& first = scratch.OpenFrom;
    auto& used = scratch.Walked;
    used.assign(edges.size(), 0);

    std::vector<std::vector<uint32_t>> loops;
    for (size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        auto& loop = scratch.Walk;
        loop.clear();
        size_t edge = start;
        bool closed = false;
        while (true) {
            used[edge] = 1;
            loop.push_back(edges[edge].first);
            uint32_t at = edges[edge].second;
            if (at == edges[start].first) {
                closed = true;
                break;
            }
            size_t best = edges.size();
            if (first[at + 1] - first[at] == 1) {
                if (!used[first[at]]) best = first[at];
            } else {
                glm::dvec2 in = points[at] - points[edges[edge].first];
                double bestTurn = -std::numeric_limits<double>::infinity();
                for (uint32_t k = first[at]; k < first[at + 1]; ++k) {
                    if (used[k]) continue;
                    glm::dvec2 out = points[edges[k].second] - points[at];
                    // Positive to the left, from -pi to pi: going along (1, 0), a way out along
                    // (0, 1) gives pi/2 and one along (0, -1) gives -pi/2, so the first wins.
                    double turn = std::atan2(in.x * out.y - in.y * out.x, glm::dot(in, out));
                    if (turn > bestTurn) {
                        bestTurn = turn;
                        best = k;
                    }
                }
            }
            // Nothing unused leaves this point: the chain is dropped, and its edges stay used so
            // that no later start walks them again.
            if (best == edges.size()) break;
            edge = best;
        }
        if (closed && loop.size() >= 3) loops.emplace_back(loop.begin(), loop.end());
    }
    return loops;
}

}  // namespace Engine::MeshSlicer::Detail
