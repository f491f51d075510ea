#include "engine/mesh/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

namespace Engine::PolygonTriangulator {
namespace {

using Point = glm::dvec2;

// Twice the signed area of a, b, c: positive when they turn counter-clockwise.
double Turn(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double SignedArea(const std::vector<Point>& points, const std::vector<uint32_t>& loop) {
    double twice = 0;
    for (size_t i = 0, n = loop.size(); i < n; ++i) {
        const Point& a = points[loop[i]];
        const Point& b = points[loop[(i + 1) % n]];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// Crossing-number test; a point exactly on an edge may come out either way, so
// callers only ask about points that are not corners of the loop.
bool Inside(const std::vector<Point>& points, const std::vector<uint32_t>& loop, const Point& q) {
    bool inside = false;
    for (size_t i = 0, n = loop.size(); i < n; ++i) {
        const Point& a = points[loop[i]];
        const Point& b = points[loop[(i + 1) % n]];
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

// Whether `hole` lies inside `outer`, judged at the first corner of the hole that
// the outer loop does not share (a hole may touch its boundary at a corner).
bool Contains(const std::vector<Point>& points, const std::vector<uint32_t>& outer, const std::vector<uint32_t>& hole) {
    for (uint32_t corner : hole) {
        if (std::find(outer.begin(), outer.end(), corner) != outer.end()) continue;
        return Inside(points, outer, points[corner]);
    }
    return false;
}

// Whether the direction from the corner at `at` towards `target` runs into the
// polygon's inside (the polygon is counter-clockwise, so its inside is on the left).
bool OpensTowards(const std::vector<Point>& points, const std::vector<uint32_t>& ring, size_t at, const Point& target) {
    size_t n = ring.size();
    const Point& prev = points[ring[(at + n - 1) % n]];
    const Point& here = points[ring[at]];
    const Point& next = points[ring[(at + 1) % n]];
    bool leftOfOut = Turn(here, next, target) >= 0;
    bool leftOfIn = Turn(prev, here, target) >= 0;
    return Turn(prev, here, next) > 0 ? (leftOfOut && leftOfIn) : (leftOfOut || leftOfIn);
}

// Joins a clockwise hole into the counter-clockwise ring by a pair of edges from
// the hole's rightmost corner M to a corner of the ring that M can see: the ray
// from M to the right meets the ring at I; the corner is the end of that edge
// further right, unless a reflex corner inside the triangle M, I, end blocks the
// view, in which case the blocking corner closest in angle to the ray is taken.
void Bridge(const std::vector<Point>& points, std::vector<uint32_t>& ring, const std::vector<uint32_t>& hole) {
    size_t m = 0;
    for (size_t i = 1; i < hole.size(); ++i) {
        const Point& p = points[hole[i]];
        const Point& best = points[hole[m]];
        if (p.x > best.x || (p.x == best.x && p.y < best.y)) m = i;
    }
    const Point M = points[hole[m]];
    size_t n = ring.size();

    double hitX = std::numeric_limits<double>::infinity();
    size_t hitEdge = n;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = points[ring[i]];
        const Point& b = points[ring[(i + 1) % n]];
        // Seen from inside, the edges to the right of M run upwards.
        if (!(a.y <= M.y && M.y <= b.y && a.y < b.y)) continue;
        double x = a.x + (M.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= M.x && x < hitX) {
            hitX = x;
            hitEdge = i;
        }
    }
    if (hitEdge == n) return;  // not inside after all: leave the hole out

    const Point I(hitX, M.y);
    size_t a = hitEdge, b = (hitEdge + 1) % n;
    size_t visible;
    if (points[ring[a]] == I) visible = a;
    else if (points[ring[b]] == I) visible = b;
    else {
        visible = points[ring[a]].x > points[ring[b]].x ? a : b;
        const Point P = points[ring[visible]];
        // The triangle M, I, P in counter-clockwise order.
        Point t0 = M, t1 = I, t2 = P;
        if (Turn(t0, t1, t2) < 0) std::swap(t1, t2);
        double bestAngle = std::numeric_limits<double>::infinity();
        double bestDistance = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < n; ++i) {
            if (i == visible) continue;
            const Point& q = points[ring[i]];
            if (q == P) continue;
            const Point& prev = points[ring[(i + n - 1) % n]];
            const Point& next = points[ring[(i + 1) % n]];
            if (Turn(prev, q, next) > 0) continue;  // only reflex corners can block
            if (Turn(t0, t1, q) < 0 || Turn(t1, t2, q) < 0 || Turn(t2, t0, q) < 0) continue;
            Point d = q - M;
            double angle = std::atan2(std::abs(d.y), d.x);
            double distance = glm::dot(d, d);
            if (angle < bestAngle || (angle == bestAngle && distance < bestDistance)) {
                bestAngle = angle;
                bestDistance = distance;
                visible = i;
            }
        }
    }
    // Earlier bridges repeat corners; take the copy whose inside faces M.
    const Point V = points[ring[visible]];
    for (size_t i = 0; i < n; ++i)
        if (points[ring[i]] == V && OpensTowards(points, ring, i, M)) {
            visible = i;
            break;
        }

    std::vector<uint32_t> joined;
    joined.reserve(n + hole.size() + 2);
    joined.insert(joined.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(visible) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
    joined.push_back(ring[visible]);
    joined.insert(joined.end(), ring.begin() + static_cast<std::ptrdiff_t>(visible) + 1, ring.end());
    ring = std::move(joined);
}

// Ear clipping of one counter-clockwise ring (bridged holes make corners repeat).
// An ear is a convex corner whose triangle holds no other corner, not even on
// its new edge, so that no corner ends up in the middle of an edge. The best
// shaped ear goes first: clipping ears in turn around the ring would fan many
// thin triangles out of one corner, and a later cut near that corner would then
// cross them in a crowd of points a hair apart. Corners that barely turn (the
// section crossing a flat face or a shallow crease) thus go last and get joined
// across the polygon. When rounding leaves no clear ear, convex corners are
// clipped anyway rather than leaving the polygon open.
void ClipEars(const std::vector<Point>& points, const std::vector<uint32_t>& ring, std::vector<uint32_t>& out) {
    constexpr double c_nearlyFlat = 1e-6;  // of the shape measure below
    size_t n = ring.size();
    if (n < 3) return;
    std::vector<size_t> prev(n), next(n);
    for (size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    std::vector<char> alive(n, 1);
    auto at = [&](size_t node) -> const Point& { return points[ring[node]]; };
    auto turnAt = [&](size_t node) { return Turn(at(prev[node]), at(node), at(next[node])); };
    // Twice the ear's area over its longest side squared: 0.87 for an equilateral
    // triangle, down to 0 for a flat one; not positive when the corner is not convex.
    auto shape = [&](size_t node) {
        const Point &pa = at(prev[node]), &pb = at(node), &pc = at(next[node]);
        double turn = Turn(pa, pb, pc);
        if (!(turn > 0)) return 0.0;
        Point ab = pb - pa, bc = pc - pb, ca = pa - pc;
        return turn / std::max({glm::dot(ab, ab), glm::dot(bc, bc), glm::dot(ca, ca)});
    };
    // Only corners that are reflex, or so nearly flat that rounding may have made
    // them look convex, can lie in an ear; one that lies on the ear's new edge (to
    // within rounding) blocks it as well, or it would end up inside that edge.
    // Sorted by x, so that each ear looks only at those within its own x range.
    std::vector<size_t> blockers;
    for (size_t i = 0; i < n; ++i)
        if (shape(i) <= c_nearlyFlat) blockers.push_back(i);
    std::sort(blockers.begin(), blockers.end(), [&](size_t a, size_t b) { return at(a).x < at(b).x; });
    auto clear = [&](size_t node) {
        size_t a = prev[node], c = next[node];
        const Point &pa = at(a), &pb = at(node), &pc = at(c);
        Point ab = pb - pa, bc = pc - pb, ca = pa - pc;
        double slack = -1e-9 * std::max({glm::dot(ab, ab), glm::dot(bc, bc), glm::dot(ca, ca)});
        double left = std::min({pa.x, pb.x, pc.x}), right = std::max({pa.x, pb.x, pc.x});
        double bottom = std::min({pa.y, pb.y, pc.y}), top = std::max({pa.y, pb.y, pc.y});
        auto first = std::lower_bound(blockers.begin(), blockers.end(), left - std::abs(slack),
                                      [&](size_t r, double x) { return at(r).x < x; });
        for (auto it = first; it != blockers.end() && at(*it).x <= right + std::abs(slack); ++it) {
            size_t r = *it;
            if (!alive[r] || r == a || r == node || r == c) continue;
            const Point& q = at(r);
            if (q.y < bottom - std::abs(slack) || q.y > top + std::abs(slack)) continue;
            if (q == pa || q == pb || q == pc) continue;
            if (Turn(pa, pb, q) >= slack && Turn(pb, pc, q) >= slack && Turn(pc, pa, q) >= slack) return false;
        }
        return true;
    };

    struct Entry {
        double Shape;
        size_t Node;
        uint32_t Version;
        bool operator<(const Entry& o) const { return Shape < o.Shape || (Shape == o.Shape && Node > o.Node); }
    };
    // Each clip offers its two neighbours again: room for that many at once.
    std::vector<Entry> room;
    room.reserve(3 * n);
    std::priority_queue<Entry> ears(std::less<Entry>(), std::move(room));
    std::vector<uint32_t> version(n, 0);
    auto offer = [&](size_t node) {
        ++version[node];
        double q = shape(node);
        if (q > 0) ears.push({q, node, version[node]});
    };
    size_t remaining = n, any = 0;
    auto clip = [&](size_t node) {
        out.insert(out.end(), {ring[prev[node]], ring[node], ring[next[node]]});
        alive[node] = 0;
        next[prev[node]] = next[node];
        prev[next[node]] = prev[node];
        any = prev[node];
        --remaining;
    };
    for (size_t i = 0; i < n; ++i) offer(i);
    bool reoffered = false;
    while (remaining > 3) {
        if (ears.empty()) {
            // A corner blocked earlier may be clear now that the blocker is gone.
            if (reoffered) break;
            reoffered = true;
            for (size_t node = any, k = 0; k < remaining; ++k, node = next[node]) offer(node);
            continue;
        }
        Entry top = ears.top();
        ears.pop();
        if (!alive[top.Node] || top.Version != version[top.Node] || !clear(top.Node)) continue;
        size_t a = prev[top.Node], c = next[top.Node];
        clip(top.Node);
        offer(a);
        offer(c);
        reoffered = false;
    }
    while (remaining > 3) {
        size_t node = any, k = 0;
        while (k < remaining && !(turnAt(node) > 0)) node = next[node], ++k;
        if (k == remaining) return;  // nothing convex is left: the rest has no area
        clip(node);
    }
    // The last three close the ring even when rounding has laid them flat.
    uint32_t a = ring[prev[any]], b = ring[any], c = ring[next[any]];
    if (a != b && b != c && c != a) out.insert(out.end(), {a, b, c});
}

}  // namespace

std::vector<uint32_t> Triangulate(const std::vector<Point>& points, const std::vector<std::vector<uint32_t>>& loops) {
    struct Outer {
        size_t Loop;
        double Area;
        std::vector<size_t> Holes;
    };
    std::vector<Outer> outers;
    std::vector<std::pair<size_t, double>> holes;
    std::vector<size_t> homeless, flat;
    for (size_t i = 0; i < loops.size(); ++i) {
        if (loops[i].size() < 3) continue;
        double area = SignedArea(points, loops[i]);
        if (area > 0) outers.push_back({i, area, {}});
        else if (area < 0) holes.emplace_back(i, -area);
        else flat.push_back(i);
    }
    for (auto& [hole, area] : holes) {
        Outer* home = nullptr;
        for (auto& outer : outers)
            if (outer.Area > area && (!home || outer.Area < home->Area) && Contains(points, loops[outer.Loop], loops[hole]))
                home = &outer;
        if (home) home->Holes.push_back(hole);
        else homeless.push_back(hole);
    }

    std::vector<uint32_t> triangles;
    size_t corners = 0;
    for (auto& loop : loops) corners += loop.size();
    triangles.reserve(3 * corners);  // n - 2 triangles a ring, two more for each bridged hole
    // A clockwise loop outside every boundary is no hole but a sliver that rounding
    // has folded over (corners a hair off the plane). It is filled the way it runs,
    // so that its edges still get their other triangle.
    // A loop of no area in the plane is a sliver standing across it; its corners
    // are apart all the same, so it is filled to close its edges.
    for (size_t loop : flat) ClipEars(points, loops[loop], triangles);
    for (size_t hole : homeless) {
        std::vector<uint32_t> ring(loops[hole].rbegin(), loops[hole].rend());
        size_t first = triangles.size();
        ClipEars(points, ring, triangles);
        for (size_t t = first; t + 2 < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
    }
    for (auto& outer : outers) {
        std::vector<uint32_t> ring = loops[outer.Loop];
        auto rightmost = [&](size_t loop) {
            double x = -std::numeric_limits<double>::infinity();
            for (uint32_t i : loops[loop]) x = std::max(x, points[i].x);
            return x;
        };
        std::sort(outer.Holes.begin(), outer.Holes.end(), [&](size_t a, size_t b) { return rightmost(a) > rightmost(b); });
        for (size_t hole : outer.Holes) Bridge(points, ring, loops[hole]);
        ClipEars(points, ring, triangles);
    }
    return triangles;
}

}  // namespace Engine::PolygonTriangulator
