#include "engine/mesh/slicer/Unfold.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/mesh/ExactOrientation.h"

namespace Engine::MeshSlicer::Detail {
namespace {

// An edge of the outline with its extent in the plane, for the sweep.
struct FlatEdge {
    uint32_t From, To;
    uint32_t Loop, At;  ///< its loop, and its place there (from its From on)
    glm::dvec2 Low, High;
};

// Folds seldom span more of the outline than this: a longer run between two
// crossing edges is a pinch, whose nearest ends are joined alone.
constexpr uint32_t c_longestFold = 8;

// Whether point `p`, on the line through the edge from `a` to `b`, lies on the
// edge itself, judged in the plane (a hair either way only widens the fold).
bool Within(const glm::dvec2& p, const glm::dvec2& a, const glm::dvec2& b) {
    return glm::dot(p - a, b - a) >= 0 && glm::dot(p - b, a - b) >= 0;
}

}  // namespace

bool CapFacesOut(const std::vector<uint32_t>& cap, const std::vector<Vec3>& points, const Vec3& normal) {
    for (size_t t = 0; t + 2 < cap.size(); t += 3)
        if (ExactOrientation::TurnAbout(points[cap[t]], points[cap[t + 1]], points[cap[t + 2]], normal) <= 0) return false;
    return true;
}

bool FindFolds(const std::vector<std::vector<uint32_t>>& loops, const std::vector<uint32_t>& cap,
               const Outline& outline, const std::vector<glm::dvec2>& flat, const Vec3& normal, SliceScratch& scratch) {
    const auto& points = outline.Points;
    auto turn = [&](uint32_t a, uint32_t b, uint32_t c) {
        return ExactOrientation::TurnAbout(points[a], points[b], points[c], normal);
    };
    // Each point's first candidate: the one a merge of its crowd keeps (see Outline::Resolve).
    std::vector<uint32_t> madeFrom(points.size(), c_none);
    const size_t candidates = scratch.Candidates.size();
    for (uint32_t c = static_cast<uint32_t>(candidates); c-- > 0;) madeFrom[outline.Point(c)] = c;
    bool found = false;
    auto merge = [&](uint32_t p, uint32_t q) {
        const uint32_t a = madeFrom[p], b = madeFrom[q];
        if (a == b || a == c_none || b == c_none) return;
        const std::pair<uint32_t, uint32_t> pair{std::max(a, b), std::min(a, b)};
        if (std::find(scratch.Forced.begin(), scratch.Forced.end(), pair) != scratch.Forced.end()) return;
        scratch.Forced.push_back(pair);
        found = true;
    };
    auto apart = [&](uint32_t a, uint32_t b) { return glm::distance(glm::dvec3(points[a]), glm::dvec3(points[b])); };

    std::vector<FlatEdge> edges;
    double reach = 0;
    for (uint32_t l = 0; l < loops.size(); ++l)
        for (size_t i = 0, n = loops[l].size(); i < n; ++i) {
            const auto& loop = loops[l];
            const uint32_t a = loop[i], b = loop[(i + 1) % n], c = loop[(i + 2) % n];
            edges.push_back({a, b, l, static_cast<uint32_t>(i), glm::min(flat[a], flat[b]), glm::max(flat[a], flat[b])});
            reach = std::max({reach, std::abs(flat[a].x), std::abs(flat[a].y)});
            // Running straight back along the edge before: the corner between is a fold.
            if (turn(a, b, c) == 0 && glm::dot(flat[b] - flat[a], flat[c] - flat[b]) < 0)
                merge(b, apart(a, b) <= apart(b, c) ? a : c);
        }
    // The flat places are the exact ones rounded: boxes a little wider than
    // their edges meet wherever the edges could.
    const double pad = 1e-9 * reach;
    std::sort(edges.begin(), edges.end(), [](const FlatEdge& e, const FlatEdge& f) { return e.Low.x < f.Low.x; });
    for (size_t i = 0; i < edges.size(); ++i) {
        const FlatEdge& e = edges[i];
        for (size_t j = i + 1; j < edges.size() && edges[j].Low.x <= e.High.x + pad; ++j) {
            const FlatEdge& f = edges[j];
            if (f.Low.y > e.High.y + pad || e.Low.y > f.High.y + pad) continue;
            if (e.From == f.From || e.From == f.To || e.To == f.From || e.To == f.To) continue;
            const int o1 = turn(e.From, e.To, f.From), o2 = turn(e.From, e.To, f.To);
            const int o3 = turn(f.From, f.To, e.From), o4 = turn(f.From, f.To, e.To);
            // Crossing, or an end of one lying on the other (along one line too).
            const bool meets = (o1 * o2 < 0 && o3 * o4 < 0) || (o1 == 0 && Within(flat[f.From], flat[e.From], flat[e.To])) ||
                               (o2 == 0 && Within(flat[f.To], flat[e.From], flat[e.To])) ||
                               (o3 == 0 && Within(flat[e.From], flat[f.From], flat[f.To])) ||
                               (o4 == 0 && Within(flat[e.To], flat[f.From], flat[f.To]));
            if (!meets) continue;
            // Two edges a few steps apart along one loop: the run between them is
            // the fold, and becomes one point, as edge after edge of it collapses.
            if (e.Loop == f.Loop) {
                const auto& loop = loops[e.Loop];
                const auto n = static_cast<uint32_t>(loop.size());
                const uint32_t first = std::min(e.At, f.At), last = std::max(e.At, f.At);
                const uint32_t inside = last - first, outside = n - inside;
                if (std::min(inside, outside) <= c_longestFold) {
                    const uint32_t from = inside <= outside ? first + 1 : last + 1, steps = std::min(inside, outside);
                    for (uint32_t k = 1; k < steps; ++k) merge(loop[(from + k - 1) % n], loop[(from + k) % n]);
                    continue;
                }
            }
            const uint32_t ends[4][2] = {{e.From, f.From}, {e.From, f.To}, {e.To, f.From}, {e.To, f.To}};
            const auto* closest = std::min_element(std::begin(ends), std::end(ends), [&](const auto& x, const auto& y) {
                return apart(x[0], x[1]) < apart(y[0], y[1]);
            });
            merge((*closest)[0], (*closest)[1]);
        }
    }
    if (found) return true;
    // No edges cross, yet the fill faces in: a loop of its own wound the wrong
    // way (a sliver standing across the plane, its corners a hair off it, seen
    // from the wrong side). Each triangle facing in loses its shortest side.
    for (size_t t = 0; t + 2 < cap.size(); t += 3) {
        const uint32_t a = cap[t], b = cap[t + 1], c = cap[t + 2];
        if (turn(a, b, c) > 0) continue;
        const double ab = apart(a, b), bc = apart(b, c), ca = apart(c, a);
        if (ab <= bc && ab <= ca) merge(a, b);
        else if (bc <= ca) merge(b, c);
        else merge(c, a);
    }
    return found;
}

}  // namespace Engine::MeshSlicer::Detail
