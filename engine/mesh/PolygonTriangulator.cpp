#include "engine/mesh/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::PolygonTriangulator {
namespace {

using Point = glm::dvec2;

// Corners whose shape (twice the ear's area over its longest side squared, see
// ClipEars) is below this turn too little to trust: as good as straight.
constexpr double c_nearlyFlat = 1e-6;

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
        _heap.clear();
        _slot.assign(n, c_out);
    }

    bool Empty() const { return _heap.empty(); }
    uint32_t Top() const { return _heap.front().Node; }
    void Pop() { Remove(0); }

    // Offers a corner with its shape, or takes it out when the shape says it is no
    // ear (not positive, or not a number at all).
    void Set(uint32_t node, double shape) {
        uint32_t at = _slot[node];
        if (!(shape > 0)) {
            if (at != c_out) Remove(at);
            return;
        }
        Entry e{shape, node};
        if (at == c_out) {
            _heap.push_back(e);
            SiftUp(static_cast<uint32_t>(_heap.size() - 1), e);
        } else if (Before(e, _heap[at])) SiftUp(at, e);
        else SiftDown(at, e);
    }

    // Offering many corners at once: add them all, then order them in one pass,
    // which is linear where offering them one by one is not.
    void Add(uint32_t node, double shape) {
        if (!(shape > 0)) return;
        _slot[node] = static_cast<uint32_t>(_heap.size());
        _heap.push_back({shape, node});
    }
    void Order() {
        for (size_t i = _heap.size() / 2; i-- > 0;) SiftDown(static_cast<uint32_t>(i), _heap[i]);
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
            if (!Before(e, _heap[parent])) break;
            Place(at, _heap[parent]);
            at = parent;
        }
        Place(at, e);
    }
    void SiftDown(uint32_t at, Entry e) {
        size_t size = _heap.size();
        for (size_t child; (child = 2 * size_t(at) + 1) < size;) {
            if (child + 1 < size && Before(_heap[child + 1], _heap[child])) ++child;
            if (!Before(_heap[child], e)) break;
            Place(at, _heap[child]);
            at = static_cast<uint32_t>(child);
        }
        Place(at, e);
    }
    void Place(uint32_t at, const Entry& e) {
        _heap[at] = e;
        _slot[e.Node] = at;
    }
    void Remove(uint32_t at) {
        _slot[_heap[at].Node] = c_out;
        Entry last = _heap.back();
        _heap.pop_back();
        if (at == _heap.size()) return;
        if (at > 0 && Before(last, _heap[(at - 1) / 2])) SiftUp(at, last);
        else SiftDown(at, last);
    }

    std::vector<Entry> _heap;
    std::vector<uint32_t> _slot;  // where each corner sits in _heap, or c_out
};

// A corner of the ring being clipped and its live neighbours. The points are
// copied in ring order so that the clipping reads one array rather than looking
// every point up through the ring. The squared side lengths are kept as well:
// each side belongs to two ears, and the ear's new edge becomes a side of both
// neighbours' next ears, so a clip measures two new lengths rather than six, and
// the clear check takes its slack from the same longest side as the shape.
struct Corner {
    Point P;
    uint32_t Prev, Next;
    double Out;      // the side to Next, squared
    double Across;   // Prev to Next squared, while the corner is offered as an ear
    double Longest;  // the longest of the ear's three sides squared, likewise
};

// A corner that may block ears, with its point beside it: a scan over the
// blockers near an ear then turns most of them away without a lookup.
struct Blocker {
    Point P;
    uint32_t Node;
    uint32_t Cell;
};

// The blockers in a uniform grid of cells over their bounding box, about one
// blocker a cell, each cell's blockers side by side. Sorted by x alone, a large
// ear's x range took in blockers from the far side of the ring as well; the grid
// offers only those in cells that the ear's bounding box meets. The cell of a
// coordinate only ever grows with it, so a blocker within the box always lies in
// one of those cells: the grid skips blockers the box test would turn away, and
// nothing else. A clipped corner leaves its cell at once, so that dead blockers
// are not looked at again and again.
class BlockerGrid {
public:
    // Fills the grid with `blockers`, which all lie within [low, high].
    void Build(std::vector<Blocker>& blockers, Point low, Point high, size_t corners) {
        _at.assign(corners, c_none);
        _count = static_cast<uint32_t>(blockers.size());
        if (_count == 0) return;
        _side = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(_count))));
        _last = _side - 1;
        _low = low;
        _scale = {Scale(high.x - low.x), Scale(high.y - low.y)};
        size_t cells = size_t(_side) * _side;
        _begin.assign(cells + 1, 0);
        for (Blocker& b : blockers) {
            b.Cell = Column(b.P.x) + _side * Row(b.P.y);
            ++_begin[b.Cell + 1];
        }
        for (size_t i = 0; i < cells; ++i) _begin[i + 1] += _begin[i];
        _items.resize(blockers.size());
        for (const Blocker& b : blockers) {
            uint32_t at = _begin[b.Cell]++;
            _items[at] = b;
            _at[b.Node] = at;
        }
        // Each cell's count went onto its start: move the starts back one cell.
        for (size_t i = cells; i > 0; --i) _begin[i] = _begin[i - 1];
        _begin[0] = 0;
    }

    bool Empty() const { return _count == 0; }

    // Takes a clipped corner out, if it is a blocker: its point becomes not a
    // number, which no box holds, so a scan drops it with the box test it makes
    // anyway (a blocker that is not a number blocks nothing in any case).
    void Remove(uint32_t node) {
        uint32_t at = _at[node];
        if (at != c_none) _items[at].P = Point(std::numeric_limits<double>::quiet_NaN());
    }

    // Whether `blocks` says yes for any blocker in the cells that the box [low,
    // high] meets. A row's cells lie side by side, so each row is one run.
    template <class Blocks>
    bool Any(Point low, Point high, const Blocks& blocks) const {
        uint32_t x0 = Column(low.x), x1 = Column(high.x) + 1, y0 = Row(low.y), y1 = Row(high.y);
        const Blocker* items = _items.data();
        const uint32_t* begin = _begin.data();
        for (uint32_t row = y0 * _side; row <= y1 * _side; row += _side)
            for (const Blocker *it = items + begin[row + x0], *stop = items + begin[row + x1]; it != stop; ++it)
                if (blocks(*it)) return true;
        return false;
    }

private:
    static constexpr uint32_t c_none = std::numeric_limits<uint32_t>::max();

    // Cells per unit along a side of the box; none when the box is flat that way
    // (or not finite), which puts every blocker into the first column or row.
    double Scale(double extent) const {
        double scale = _side / extent;
        return extent > 0 && scale < std::numeric_limits<double>::infinity() ? scale : 0;
    }
    // Clamped to the grid, so that boxes reaching past it (and values that are not
    // numbers) still come out as cells.
    uint32_t Index(double t) const { return static_cast<uint32_t>(std::min(std::max(0.0, t), _last)); }
    uint32_t Column(double x) const { return Index((x - _low.x) * _scale.x); }
    uint32_t Row(double y) const { return Index((y - _low.y) * _scale.y); }

    std::vector<Blocker> _items;
    std::vector<uint32_t> _begin;  // each cell's first blocker, and one past the last cell's last
    std::vector<uint32_t> _at;            // where each corner sits in _items, or c_none
    Point _low{}, _scale{};
    double _last = 0;  // the last column or row, as the clamp for the cell of a coordinate
    uint32_t _side = 1, _count = 0;
};

// What one ring's clipping works in. A slice fills its cut faces ring after ring,
// and slice after slice; keeping these between calls (cleared, but with their
// room) spares a handful of allocations for every ring, a good share of the cost
// on the small rings a typical cut makes.
struct ClipScratch {
    std::vector<Corner> Corners;
    std::vector<Blocker> Blockers;
    BlockerGrid Grid;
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
// clipped anyway, and then any corners, rather than leaving the polygon open.
void ClipEars(const std::vector<Point>& points, const std::vector<uint32_t>& ring, std::vector<uint32_t>& out) {
    size_t n = ring.size();
    if (n < 3) return;
    thread_local ClipScratch scratch;
    // Plain references, not a structured binding: lambdas below use them, which
    // Clang before 16 does not allow of bindings.
    auto& cornerList = scratch.Corners;
    auto& blockerList = scratch.Blockers;
    auto& grid = scratch.Grid;
    auto& ears = scratch.Ears;
    cornerList.resize(n);
    Corner* corners = cornerList.data();
    for (size_t i = 0; i < n; ++i)
        corners[i] = {points[ring[i]], static_cast<uint32_t>(i == 0 ? n - 1 : i - 1), static_cast<uint32_t>(i + 1 == n ? 0 : i + 1), 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        Point side = corners[corners[i].Next].P - corners[i].P;
        corners[i].Out = glm::dot(side, side);
    }
    auto turnAt = [&](size_t node) { return Turn(corners[corners[node].Prev].P, corners[node].P, corners[corners[node].Next].P); };
    // Twice the ear's area over its longest side squared: 0.87 for an equilateral
    // triangle, down to 0 for a flat one; not positive when the corner is not convex.
    // A side squared comes out the same whichever way it is measured, so the kept
    // lengths give the very value that measuring the three sides afresh would.
    auto shape = [&](size_t node) {
        Corner& k = corners[node];
        const Point &pa = corners[k.Prev].P, &pc = corners[k.Next].P;
        double turn = Turn(pa, k.P, pc);
        if (!(turn > 0)) return 0.0;
        Point ca = pa - pc;
        k.Across = glm::dot(ca, ca);
        k.Longest = std::max({corners[k.Prev].Out, k.Out, k.Across});
        return turn / k.Longest;
    };
    // Only corners that are reflex, or so nearly flat that rounding may have made
    // them look convex, can lie in an ear; one that lies on the ear's new edge (to
    // within rounding) blocks it as well, or it would end up inside that edge.
    // A grid over them lets each ear look only at those near it.
    // The untouched ring's shapes pick the first ears as well.
    blockerList.clear();
    ears.Reset(n);
    constexpr double c_huge = std::numeric_limits<double>::infinity();
    Point low(c_huge, c_huge), high(-c_huge, -c_huge);
    for (size_t i = 0; i < n; ++i) {
        double q = shape(i);
        if (q <= c_nearlyFlat) {
            const Point& p = corners[i].P;
            blockerList.push_back({p, static_cast<uint32_t>(i), 0});
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        ears.Add(static_cast<uint32_t>(i), q);
    }
    ears.Order();
    grid.Build(blockerList, low, high, n);
    auto clear = [&](size_t node) {
        if (grid.Empty()) return true;
        size_t a = corners[node].Prev, c = corners[node].Next;
        const Point &pa = corners[a].P, &pb = corners[node].P, &pc = corners[c].P;
        // Only offered corners are asked, so their longest side is up to date.
        double slack = -1e-9 * corners[node].Longest;
        double left = std::min({pa.x, pb.x, pc.x}) - std::abs(slack), right = std::max({pa.x, pb.x, pc.x}) + std::abs(slack);
        double bottom = std::min({pa.y, pb.y, pc.y}) - std::abs(slack), top = std::max({pa.y, pb.y, pc.y}) + std::abs(slack);
        return !grid.Any({left, bottom}, {right, top}, [&](const Blocker& blocker) {
            // Cheapest tests first: a cell reaches past the ear's box.
            const Point& q = blocker.P;
            if (!(q.x >= left && q.x <= right && q.y >= bottom && q.y <= top)) return false;
            size_t r = blocker.Node;
            if (r == a || r == node || r == c) return false;
            if (q == pa || q == pb || q == pc) return false;
            return Turn(pa, pb, q) >= slack && Turn(pb, pc, q) >= slack && Turn(pc, pa, q) >= slack;
        });
    };

    // At most n - 2 triangles: room for them all up front, trimmed at the end.
    size_t start = out.size();
    out.resize(start + 3 * (n - 2));
    uint32_t* written = out.data() + start;
    size_t remaining = n;
    uint32_t any = 0;
    auto clip = [&](uint32_t node) {
        uint32_t a = corners[node].Prev, c = corners[node].Next;
        corners[a].Out = corners[node].Across;  // stale, and unused, once the heap is given up
        *written++ = ring[a];
        *written++ = ring[node];
        *written++ = ring[c];
        grid.Remove(node);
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
        // Nothing convex is left: rounding has folded the rest over (a sliver a
        // hair wide whose corners all turn the wrong way, over which the ears
        // around it reach a hair too far). It is filled the way it runs all the
        // same, so that the edges of the triangles around it are closed off.
        clip(k == remaining ? any : node);
    }
    // The last three close the ring even when rounding has laid them flat.
    if (remaining == 3) {
        uint32_t a = ring[corners[any].Prev], b = ring[any], c = ring[corners[any].Next];
        if (a != b && b != c && c != a) *written++ = a, *written++ = b, *written++ = c;
    }
    out.resize(static_cast<size_t>(written - out.data()));
}

// A convex ring filled without a search for ears: the usual section of a gem and
// of whatever is cut from one. Each corner that turns is an ear of the rest, so
// those are clipped in rounds, every other one each time round: like taking the
// best shaped ear first, this never fans thin triangles out of one corner, and
// it costs a few steps a corner instead of a search. Corners that barely turn
// (a run across a flat face) stay out of the rounds: each such run is fanned
// from the far corner of the one triangle that has the run's ends on its side,
// so that no corner ends up inside an edge and no triangle lies flat. Anything
// short of clearly convex (a corner turning the wrong way or folding back, a
// ring winding more than once, a triangle that would not come out
// counter-clockwise) is left to the clipper.
class ConvexFill {
public:
    bool Fill(const std::vector<Point>& points, const std::vector<uint32_t>& ring, double pointError,
              std::vector<uint32_t>& out) {
        const size_t n = ring.size();
        if (n < 4) return false;
        _ring = ring.data();
        _n = n;
        _p.resize(n);
        for (size_t i = 0; i < n; ++i) _p[i] = points[ring[i]];
        // The corners that turn, and whether the ring goes round once and no more:
        // its sides' direction passes +x once, counter-clockwise. Turning left it
        // can pass +x only from below (-y to +y), and a side running nearly
        // straight on can pass it back, turning right by a hair.
        // Through plain pointers, the corners that turn counted into room for all:
        // a push could call the allocator, after which every array is loaded again.
        const Point* const p = _p.data();
        _strict.resize(n);
        uint32_t* const strict = _strict.data();
        uint32_t turning = 0;
        int windings = 0;
        // Moving each of three corners by the points' error changes their turn
        // by up to about four times that error times the longest side: a corner
        // turning either way by no more than that is as good as straight.
        // Three crossings in a row along a flat face (a plane across a quad's
        // diagonal) come out so whenever the section is short-sided or far out,
        // and a long run of them across a finely split facet bends a hair out
        // at some: taken as corners, a fan over the run would join points of
        // one line into triangles of no area, and the whole fill would fail.
        const double slack = 4 * pointError, slackSquared = slack * slack;
        Point in = p[0] - p[n - 1];
        double inSquared = glm::dot(in, in);
        for (size_t i = 0; i < n; ++i) {
            const Point &prev = p[i == 0 ? n - 1 : i - 1], &here = p[i], &next = p[i + 1 == n ? 0 : i + 1];
            const Point outSide = next - here, across = next - prev;
            const double outSquared = glm::dot(outSide, outSide);
            const double longest = std::max({inSquared, outSquared, glm::dot(across, across)});
            if (!(longest > 0) || !(longest < std::numeric_limits<double>::infinity())) return false;
            // The shape measure, without dividing: longest is positive.
            const double turn = in.x * across.y - in.y * across.x, flat = c_nearlyFlat * longest;
            // Past the error as well, compared squared: a square root for each
            // corner would cost more than the rest of its test.
            if (turn > flat && (turn - flat) * (turn - flat) > slackSquared * longest) strict[turning++] = static_cast<uint32_t>(i);
            else if (!((turn >= -flat || turn >= -flat - slack * std::sqrt(longest)) && glm::dot(in, outSide) > 0))
                return false;
            // The turn is also that from `in` to `outSide`, across being their sum.
            windings += (in.y < 0 && outSide.y >= 0 && turn > 0) - (in.y >= 0 && outSide.y < 0 && turn < 0);
            in = outSide;
            inSquared = outSquared;
        }
        _strict.resize(turning);
        if (windings != 1 || turning < 3) return false;
        size_t start = out.size();
        out.resize(start + 3 * (n - 2));
        _written = out.data() + start;
        _end = out.data() + out.size();
        _ok = true;
        if (_strict.size() == n) {
            // The usual ring: every corner turns, so no side has flat corners to fan.
            Rounds([this](uint32_t a, uint32_t b, uint32_t c) { Emit<false>(a, b, c); });
        } else if (ClipBesideFlats()) {
            if (_strict.size() >= 3) Rounds([this](uint32_t a, uint32_t b, uint32_t c) { Emit<false>(a, b, c); });
        } else {
            // How far along the ring each corner's next turning corner is: a side up
            // to there is part of the ring's boundary, with the flat corners on it.
            _reach.resize(n);
            for (size_t j = 0, m = _strict.size(); j < m; ++j) {
                size_t from = _strict[j], to = j + 1 < m ? _strict[j + 1] : _strict[0] + n;
                for (size_t i = from; i < to; ++i) _reach[i < n ? i : i - n] = static_cast<uint32_t>(to - i);
            }
            Rounds([this](uint32_t a, uint32_t b, uint32_t c) { Triangle(a, b, c); });
        }
        if (!_ok || _written != _end) {
            out.resize(start);
            return false;
        }
        return true;
    }

private:
    // The usual ring with flat corners (a plane across a flat quad crosses its
    // diagonal on the line between its sides' crossings), when each flat corner
    // has a turning one beside it: one round over the whole ring clips turning
    // corners, never two side by side, and every flat corner beside a clipped
    // one turns once it is gone, since its new neighbour lies inside the line it
    // was flat on. Those left, all turning, are in `_strict` for the rounds.
    // False, with nothing made, when a flat corner would keep flat neighbours.
    bool ClipBesideFlats() {
        constexpr char c_flat = 0, c_turns = 1, c_clipped = 2;
        const size_t n = _n;
        _kind.assign(n, c_flat);
        // Through a plain pointer: stores of bytes may alias anything, and each
        // would make the vector's array be loaded again.
        char* const kind = _kind.data();
        for (uint32_t i : _strict) kind[i] = c_turns;
        // The corner before the first is settled last: it is clipped only when the first is not.
        for (size_t i = 0; i < n; ++i)
            if (kind[i] == c_turns && (i == 0 || kind[i - 1] != c_clipped) && (i + 1 < n || kind[0] != c_clipped))
                kind[i] = c_clipped;
        for (size_t i = 0; i < n; ++i)
            if (kind[i] == c_flat && kind[i == 0 ? n - 1 : i - 1] != c_clipped && kind[i + 1 == n ? 0 : i + 1] != c_clipped)
                return false;
        _strict.clear();
        for (size_t i = 0; i < n; ++i) {
            const auto here = static_cast<uint32_t>(i);
            if (kind[i] != c_clipped) {
                _strict.push_back(here);
                continue;
            }
            Emit<false>(i == 0 ? static_cast<uint32_t>(n - 1) : here - 1, here, i + 1 == n ? 0 : here + 1);
        }
        return true;
    }

    // The corners strictly inside the ring's side from x to y, when that side is
    // part of the boundary: none when it cuts across.
    uint32_t Between(uint32_t x, uint32_t y) const {
        size_t span = y >= x ? y - x : y + _n - x;
        return span >= 2 && span <= _reach[x] ? static_cast<uint32_t>(span - 1) : 0;
    }

    // The triangle a, b, c (counter-clockwise, places on the ring), or the fan
    // over the flat corners of one of its sides; the fan's first and last
    // triangles keep the triangle's other two sides, which may have flat corners
    // of their own.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const uint32_t corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            uint32_t x = corners[k], y = corners[(k + 1) % 3], z = corners[(k + 2) % 3];
            uint32_t count = Between(x, y);
            if (count == 0) continue;
            auto at = [&](uint32_t j) { return static_cast<uint32_t>(x + j < _n ? x + j : x + j - _n); };
            Triangle(x, at(1), z);
            for (uint32_t j = 1; j < count; ++j) Emit(at(j), at(j + 1), z);
            Triangle(at(count), y, z);
            return;
        }
        Emit(a, b, c);
    }

    // Ears clipped in rounds from the corners that turn, every other one each time.
    template <class Ear>
    void Rounds(Ear&& ear) {
        auto& live = _strict;
        while (live.size() > 3) {
            size_t m = live.size(), kept = 0, at = 0;
            for (; at + 2 < m; at += 2) {
                ear(live[at], live[at + 1], live[at + 2]);
                live[kept++] = live[at];
            }
            for (; at < m; ++at) live[kept++] = live[at];
            live.resize(kept);
        }
        ear(live[0], live[1], live[2]);
    }

    // Never more than n - 2 triangles: room for them was made up front, and the
    // rounds make exactly that many when every corner turns, or when a first
    // round has clipped one beside each flat corner.
    template <bool Checked = true>
    void Emit(uint32_t a, uint32_t b, uint32_t c) {
        _ok &= Turn(_p[a], _p[b], _p[c]) > 0;
        if (Checked && _written + 3 > _end) {
            _ok = false;
            return;
        }
        *_written++ = _ring[a];
        *_written++ = _ring[b];
        *_written++ = _ring[c];
    }

    std::vector<Point> _p;          // the ring's points in its order
    std::vector<uint32_t> _strict;  // the places of the corners that turn, then those still live
    std::vector<uint32_t> _reach;   // from each place, how far on the next corner that turns is
    std::vector<char> _kind;        // each place's corner: flat, turning, or clipped in the first round
    const uint32_t* _ring = nullptr;
    size_t _n = 0;
    uint32_t *_written = nullptr, *_end = nullptr;
    bool _ok = true;
};

}  // namespace

// The fill is kept by each thread between calls, with its room.
bool FillConvex(const std::vector<Point>& points, const std::vector<uint32_t>& ring, std::vector<uint32_t>& out,
                double pointError) {
    thread_local ConvexFill fill;
    return fill.Fill(points, ring, pointError, out);
}

std::vector<uint32_t> Triangulate(const std::vector<Point>& points, const std::vector<std::vector<uint32_t>>& loops,
                                  double pointError) {
    // The usual cut, straight away: one loop, and convex.
    const bool triedConvex = loops.size() == 1;
    if (triedConvex) {
        std::vector<uint32_t> triangles;
        if (FillConvex(points, loops[0], triangles, pointError)) return triangles;
    }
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
            // The usual cut: nothing to bridge, nothing to copy, and most often
            // convex (a lone loop has been tried as such already).
            if (triedConvex || !FillConvex(points, loops[outer.Loop], triangles, pointError))
                ClipEars(points, loops[outer.Loop], triangles);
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
