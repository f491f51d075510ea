#include "engine/mesh/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// The corners offered as ears, best shaped first and ties to the smaller corner,
// so that which ear goes next depends on the shapes alone and not on the order
// the corners were offered in. Every corner sits in the heap at most once and the
// heap knows where, so a corner whose shape changes when a neighbour is clipped
// moves in place rather than leaving a stale copy behind for later pops to skip.
class EarHeap {
public:
    // Starts over for corners 0 .. n - 1, none of them offered.
    void Reset(size_t n) {
        m_heap.clear();
        m_slot.assign(n, c_out);
    }

    bool Empty() const { return m_heap.empty(); }
    uint32_t Top() const { return m_heap.front().Node; }
    void Pop() { Remove(0); }

    // Offers a corner with its shape, or takes it out when the shape says it is no
    // ear (not positive, or not a number at all).
    void Set(uint32_t node, double shape) {
        uint32_t at = m_slot[node];
        if (!(shape > 0)) {
            if (at != c_out) Remove(at);
            return;
        }
        Entry e{shape, node};
        if (at == c_out) {
            m_heap.push_back(e);
            SiftUp(static_cast<uint32_t>(m_heap.size() - 1), e);
        } else if (Before(e, m_heap[at])) SiftUp(at, e);
        else SiftDown(at, e);
    }

    // Offering many corners at once: add them all, then order them in one pass,
    // which is linear where offering them one by one is not.
    void Add(uint32_t node, double shape) {
        if (!(shape > 0)) return;
        m_slot[node] = static_cast<uint32_t>(m_heap.size());
        m_heap.push_back({shape, node});
    }
    void Order() {
        for (size_t i = m_heap.size() / 2; i-- > 0;) SiftDown(static_cast<uint32_t>(i), m_heap[i]);
    }

private:
    static constexpr uint32_t c_out = std::numeric_limits<uint32_t>::max();

    struct Entry {
        double Shape;
        uint32_t Node;
    };
    static bool Before(const Entry& a, const Entry& b) { return a.Shape > b.Shape || (a.Shape == b.Shape && a.Node < b.Node); }

    // Both sifts carry `e` along the hole it leaves rather than swapping at every
    // level, and keep the slots of the entries they pass in step.
    void SiftUp(uint32_t at, Entry e) {
        while (at > 0) {
            uint32_t parent = (at - 1) / 2;
            if (!Before(e, m_heap[parent])) break;
            Place(at, m_heap[parent]);
            at = parent;
        }
        Place(at, e);
    }
    void SiftDown(uint32_t at, Entry e) {
        size_t size = m_heap.size();
        for (size_t child; (child = 2 * size_t(at) + 1) < size;) {
            if (child + 1 < size && Before(m_heap[child + 1], m_heap[child])) ++child;
            if (!Before(m_heap[child], e)) break;
            Place(at, m_heap[child]);
            at = static_cast<uint32_t>(child);
        }
        Place(at, e);
    }
    void Place(uint32_t at, const Entry& e) {
        m_heap[at] = e;
        m_slot[e.Node] = at;
    }
    void Remove(uint32_t at) {
        m_slot[m_heap[at].Node] = c_out;
        Entry last = m_heap.back();
        m_heap.pop_back();
        if (at == m_heap.size()) return;
        if (at > 0 && Before(last, m_heap[(at - 1) / 2])) SiftUp(at, last);
        else SiftDown(at, last);
    }

    std::vector<Entry> m_heap;
    std::vector<uint32_t> m_slot;  // where each corner sits in m_heap, or c_out
};

// A corner of the ring being clipped and its live neighbours. The points are
// copied in ring order so that the clipping reads one array rather than looking
// every point up through the ring.
struct Corner {
    Point P;
    uint32_t Prev, Next;
    bool Alive;
};

// A corner that may block ears, with its point beside it: an ear's scan over the
// blockers in its x range then turns most of them away without a lookup.
struct Blocker {
    Point P;
    uint32_t Node;
};

// What one ring's clipping works in. A slice fills its cut faces ring after ring,
// and slice after slice; keeping these between calls (cleared, but with their
// room) spares a handful of allocations for every ring, a good share of the cost
// on the small rings a typical cut makes.
struct ClipScratch {
    std::vector<Corner> Corners;
    std::vector<Blocker> Blockers;
    EarHeap Ears;
};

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
    thread_local ClipScratch scratch;
    auto& [cornerList, blockerList, ears] = scratch;
    cornerList.resize(n);
    Corner* corners = cornerList.data();
    for (size_t i = 0; i < n; ++i)
        corners[i] = {points[ring[i]], static_cast<uint32_t>(i == 0 ? n - 1 : i - 1), static_cast<uint32_t>(i + 1 == n ? 0 : i + 1), true};
    auto turnAt = [&](size_t node) { return Turn(corners[corners[node].Prev].P, corners[node].P, corners[corners[node].Next].P); };
    // Twice the ear's area over its longest side squared: 0.87 for an equilateral
    // triangle, down to 0 for a flat one; not positive when the corner is not convex.
    auto shape = [&](size_t node) {
        const Point &pa = corners[corners[node].Prev].P, &pb = corners[node].P, &pc = corners[corners[node].Next].P;
        double turn = Turn(pa, pb, pc);
        if (!(turn > 0)) return 0.0;
        Point ab = pb - pa, bc = pc - pb, ca = pa - pc;
        return turn / std::max({glm::dot(ab, ab), glm::dot(bc, bc), glm::dot(ca, ca)});
    };
    // Only corners that are reflex, or so nearly flat that rounding may have made
    // them look convex, can lie in an ear; one that lies on the ear's new edge (to
    // within rounding) blocks it as well, or it would end up inside that edge.
    // Sorted by x, so that each ear looks only at those within its own x range.
    // The untouched ring's shapes pick the first ears as well.
    blockerList.clear();
    ears.Reset(n);
    for (size_t i = 0; i < n; ++i) {
        double q = shape(i);
        if (q <= c_nearlyFlat) blockerList.push_back({corners[i].P, static_cast<uint32_t>(i)});
        ears.Add(static_cast<uint32_t>(i), q);
    }
    ears.Order();
    std::sort(blockerList.begin(), blockerList.end(), [](const Blocker& a, const Blocker& b) { return a.P.x < b.P.x; });
    const Blocker *blockers = blockerList.data(), *blockersEnd = blockers + blockerList.size();
    auto clear = [&](size_t node) {
        size_t a = corners[node].Prev, c = corners[node].Next;
        const Point &pa = corners[a].P, &pb = corners[node].P, &pc = corners[c].P;
        Point ab = pb - pa, bc = pc - pb, ca = pa - pc;
        double slack = -1e-9 * std::max({glm::dot(ab, ab), glm::dot(bc, bc), glm::dot(ca, ca)});
        double left = std::min({pa.x, pb.x, pc.x}) - std::abs(slack), right = std::max({pa.x, pb.x, pc.x}) + std::abs(slack);
        double bottom = std::min({pa.y, pb.y, pc.y}) - std::abs(slack), top = std::max({pa.y, pb.y, pc.y}) + std::abs(slack);
        auto first = std::lower_bound(blockers, blockersEnd, left, [](const Blocker& r, double x) { return r.P.x < x; });
        for (const Blocker* it = first; it != blockersEnd && it->P.x <= right; ++it) {
            // Cheapest test first: the ring's far side shares the ear's x range.
            const Point& q = it->P;
            if (q.y < bottom || q.y > top) continue;
            size_t r = it->Node;
            if (!corners[r].Alive || r == a || r == node || r == c) continue;
            if (q == pa || q == pb || q == pc) continue;
            if (Turn(pa, pb, q) >= slack && Turn(pb, pc, q) >= slack && Turn(pc, pa, q) >= slack) return false;
        }
        return true;
    };

    // At most n - 2 triangles: room for them all up front, trimmed at the end.
    size_t start = out.size();
    out.resize(start + 3 * (n - 2));
    uint32_t* written = out.data() + start;
    size_t remaining = n;
    uint32_t any = 0;
    auto clip = [&](uint32_t node) {
        uint32_t a = corners[node].Prev, c = corners[node].Next;
        *written++ = ring[a];
        *written++ = ring[node];
        *written++ = ring[c];
        corners[node].Alive = false;
        corners[a].Next = c;
        corners[c].Prev = a;
        any = a;
        --remaining;
    };
    bool reoffered = false;
    while (remaining > 3) {
        if (ears.Empty()) {
            // A corner blocked earlier may be clear now that the blocker is gone.
            if (reoffered) break;
            reoffered = true;
            for (uint32_t node = any, k = 0; k < remaining; ++k, node = corners[node].Next) ears.Add(node, shape(node));
            ears.Order();
            continue;
        }
        // A corner that is not clear leaves the heap until a neighbour's clip (or
        // the pass above) offers it again.
        uint32_t node = ears.Top();
        ears.Pop();
        if (!clear(node)) continue;
        uint32_t a = corners[node].Prev, c = corners[node].Next;
        clip(node);
        ears.Set(a, shape(a));
        ears.Set(c, shape(c));
        reoffered = false;
    }
    while (remaining > 3) {
        uint32_t node = any;
        size_t k = 0;
        while (k < remaining && !(turnAt(node) > 0)) node = corners[node].Next, ++k;
        if (k == remaining) break;  // nothing convex is left: the rest has no area
        clip(node);
    }
    // The last three close the ring even when rounding has laid them flat.
    if (remaining == 3) {
        uint32_t a = ring[corners[any].Prev], b = ring[any], c = ring[corners[any].Next];
        if (a != b && b != c && c != a) *written++ = a, *written++ = b, *written++ = c;
    }
    out.resize(static_cast<size_t>(written - out.data()));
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
        if (outer.Holes.empty()) {
            ClipEars(points, loops[outer.Loop], triangles);  // the usual cut: nothing to bridge, nothing to copy
            continue;
        }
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
