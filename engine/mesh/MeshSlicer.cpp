#include "engine/mesh/MeshSlicer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/mesh/PolygonTriangulator.h"

namespace Engine::MeshSlicer {
namespace {

constexpr uint32_t c_none = std::numeric_limits<uint32_t>::max();

// Each vertex's place before any welding, in one word: the top two bits say
// where it lies (clearly above, clearly below, or near the plane), the rest is
// its place in its hull. A triangle's three words OR-ed together then tell at
// once whether it goes over whole, and where to.
constexpr uint32_t c_above = 1u << 30, c_below = 2u << 30, c_nearPlane = 3u << 30;
constexpr uint32_t c_whereMask = 3u << 30, c_slotMask = ~c_whereMask;

// Keeps values just worked out in general registers for the stores that follow.
// GCC's straight-line vectorizer would pack two of three neighbouring stores
// into one vector store, and the moves and shuffles into the vector register
// cost more than the store they save.
inline void InRegisters(uint32_t& a, uint32_t& b, uint32_t& c) { asm("" : "+r"(a), "+r"(b), "+r"(c)); }

// Where a source edge crosses the plane, and the new corner it gives each hull.
// The triangles on both sides of a smooth edge share it; those of a seam or a
// crease have edges of their own.
struct EdgeCrossing {
    uint32_t Low, High;  ///< the edge's source vertices, Low < High
    float Share;         ///< of the way from Low to High
    uint32_t Point;      ///< its point of the outline (its candidate until the outline is resolved)
    uint32_t Next;       ///< the next crossing listed at Low
    std::array<uint32_t, 2> Made{c_none, c_none};  ///< its vertex in the upper and the lower hull
};

// A point of the outline before crowds merge, keyed by what made it: a corner on
// the plane (low == high) or the crossing of the edge between two welded
// vertices, both by their representatives. It is listed at the lower one.
struct Candidate {
    uint32_t High;
    uint32_t Next;  ///< the next candidate listed at the same lower representative
};

// A triangle with a corner near the plane, and where the outline meets it.
struct NearTriangle {
    std::array<uint32_t, 3> V;
    uint32_t SubMesh;
    bool Thin = false;                                      ///< two corners welded into one: its neighbours close over it
    std::array<uint32_t, 3> Cap{c_none, c_none, c_none};    ///< corner k's outline point, when it lies on the plane
    std::array<uint32_t, 3> Cross{c_none, c_none, c_none};  ///< the crossing of edge k (corner k to k + 1)
};

// A corner of a piece of a split triangle: a source corner or the crossing of one
// of its edges. Corners on the plane carry their point of the outline.
struct Corner {
    uint32_t Vertex;    ///< the source vertex, or c_none for a crossing
    uint32_t Crossing;  ///< the crossing, for a corner that is one
    uint32_t Cap;       ///< its outline point, or c_none off the plane
    bool Crossed;       ///< a crossing (the same as Vertex == c_none, but known where the corner is made)
};

// A piece of a near triangle as it went into a hull: its corners as points (an
// outline point, or the welded representative of a source corner), turned so
// that the least comes first and the other two in order, with the winding kept
// aside, and where its indices are.
struct Piece {
    std::array<uint64_t, 3> Points;
    bool Reversed;  ///< the last two points were swapped to order them
    bool Upper;
    uint32_t SubMesh;
    uint32_t Offset;  ///< of its first index in the hull's sub-mesh

    bool operator<(const Piece& o) const {
        return std::tie(Upper, Points, Reversed) < std::tie(o.Upper, o.Points, o.Reversed);
    }
};

// A hull's new corners' arrays as plain pointers, for the passes that set many
// corners: through the hull, every corner would look the arrays up again.
struct CornerArrays {
    Vec3* Positions;
    Vec3* Normals;
    Vec2* Uv;
    Vec2* Uv2;

    void Set(uint32_t at, const Vec3& position, const Vec3& normal, const Vec2& uv, const Vec2& uv2) const {
        Positions[at] = position;
        Normals[at] = normal;
        Uv[at] = uv;
        Uv2[at] = uv2;
    }
};

// The corners a hull gets besides the settled source vertices (copies of near
// corners, crossings, the cap's corners), gathered as they are made and put
// after the settled ones when the hull is finished. They are written in place
// into room kept from slice to slice, every attribute whether or not the
// source has it (only those it has go over).
struct NewCorners {
    std::vector<Vec3> Positions, Normals;
    std::vector<Vec2> Uv, Uv2;
    uint32_t Count = 0;

    uint32_t Add(const Vec3& position, const Vec3& normal, const Vec2& uv, const Vec2& uv2) {
        if (Count == _room) Grow(1);
        From(Count).Set(0, position, normal, uv, uv2);
        return Count++;
    }
    /// The arrays from corner `at` on.
    CornerArrays From(uint32_t at) { return {&Positions[at], &Normals[at], &Uv[at], &Uv2[at]}; }
    /// Room for `count` more, to be filled in place: the first of them.
    uint32_t Make(uint32_t count) {
        if (_room - Count < count) Grow(count);
        uint32_t first = Count;
        Count += count;
        return first;
    }

private:
    [[gnu::noinline]] void Grow(uint32_t more) {
        _room = std::max({64u, 2 * _room, Count + more});
        Positions.resize(_room);
        Normals.resize(_room);
        Uv.resize(_room);
        Uv2.resize(_room);
    }

    uint32_t _room = 0;
};

// What a slice needs besides its two hulls, kept by each thread from one slice
// to the next: a slice of a small mesh would otherwise spend more on allocating
// and clearing its tables than on cutting. The per-vertex tables of the second
// group hold c_none outside a slice; a slice sets them only for the corners of
// triangles near the plane, lists those in `Touched` (or, on a guess, which
// fills only the crossings' lists, finds them as the crossings' lower corners)
// and puts them back when it ends. Look-ups near the plane go through them
// (short lists hung on a vertex) rather than through a hash table: a slice of a
// small mesh makes a few hundred.
struct Scratch {
    std::vector<float> Distance;
    std::vector<uint32_t> Where;  ///< where each vertex lies, and its place (c_above and the rest)
    std::vector<int8_t> Side;     ///< the side after welding, for corners of near triangles
    /// The settled vertices of each hull as runs of consecutive ones (the first
    /// one, and its place in the hull), so that they go over in bulk copies.
    std::array<std::vector<std::pair<uint32_t, uint32_t>>, 2> Runs;
    std::array<std::vector<uint32_t>, 2> Whole;  ///< a sub-mesh's whole triangles for each hull, as they are found
    /// How far each hull's sub-meshes are filled: their lists have room for the
    /// pieces of their near triangles past that, and are cut back at the end.
    std::array<std::vector<uint32_t>, 2> Filled;
    /// Where each sub-mesh's whole triangles went in `Whole`, how many each hull
    /// got, and how many of its triangles are near.
    struct SortedSubMesh {
        size_t Offset = 0;
        std::array<uint32_t, 2> WholeIndices{};
        size_t Near = 0;
    };
    std::vector<SortedSubMesh> Sorted;

    std::vector<uint32_t> Rep;                  ///< welded vertex -> its representative
    std::array<std::vector<uint32_t>, 2> Late;  ///< near vertex -> its copy in the upper, lower hull
    std::vector<uint32_t> CrossingsAt;          ///< source vertex -> the first crossing listed at it
    std::vector<uint32_t> CandidatesAt;         ///< representative -> the first candidate listed at it
    std::vector<uint32_t> Touched;              ///< the corners of near triangles, in the order first met

    std::vector<NearTriangle> Near;
    std::vector<EdgeCrossing> Crossings;
    std::vector<Candidate> Candidates;
    std::vector<uint64_t> Along;
    std::vector<std::pair<uint32_t, uint32_t>> Close;
    std::vector<uint32_t> Parent, FinalIds;
    std::vector<Vec3> Points;
    std::vector<std::pair<uint32_t, uint32_t>> Edges, Grouped, Open;
    std::vector<uint32_t> GroupFrom, Cursor, OpenFrom;
    std::vector<char> Walked;
    std::vector<uint32_t> Walk, NextPoint, PreviousPoint, Ends;
    std::vector<Piece> Pieces;
    std::vector<glm::dvec2> Flat;
    std::vector<std::vector<uint32_t>> Loops;
    std::vector<uint32_t> Cap, CapSlot, CapUsed;
    std::array<NewCorners, 2> New;

    /// Sizes the per-vertex tables for a mesh of `vertices` vertices.
    void Begin(size_t vertices) {
        Distance.resize(vertices);
        Where.resize(vertices);
        Side.resize(vertices);
        for (auto* table : {&Rep, &Late[0], &Late[1], &CrossingsAt, &CandidatesAt})
            if (table->size() < vertices) table->resize(vertices, c_none);
    }
    /// Each hull's lists back to their whole triangles, the room for pieces empty again.
    void TakeBackPieces() {
        for (size_t h = 0; h < 2; ++h)
            for (size_t s = 0; s < Sorted.size(); ++s) Filled[h][s] = Sorted[s].WholeIndices[h];
    }
    /// The outline's crossings (and their lists at their lower corners), points
    /// and edges gone, and the corners made in the hulls with them.
    void ClearOutline() {
        for (const EdgeCrossing& x : Crossings) CrossingsAt[x.Low] = c_none;  // a guess lists no corner as touched
        Crossings.clear();
        Candidates.clear();
        Points.clear();
        Edges.clear();
        for (auto& made : New) made.Count = 0;
    }
    /// Back to the state between slices, keeping the room.
    void End() {
        for (uint32_t v : Touched) Rep[v] = Late[0][v] = Late[1][v] = CrossingsAt[v] = CandidatesAt[v] = c_none;
        Touched.clear();
        ClearOutline();
        for (auto& runs : Runs) runs.clear();
        Near.clear();
        Pieces.clear();
    }
};

// Hands the thread's scratch to one slice and tidies it whichever way the slice
// ends. A slice within a slice (none today) gets a scratch of its own.
class ScratchLease {
public:
    ScratchLease() {
        thread_local Scratch shared;
        thread_local bool busy = false;
        if (busy) {
            _own = std::make_unique<Scratch>();
            _scratch = _own.get();
        } else {
            busy = true;
            _busy = &busy;
            _scratch = &shared;
        }
    }
    ~ScratchLease() {
        _scratch->End();
        if (_busy) *_busy = false;
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    Scratch& operator*() const { return *_scratch; }

private:
    std::unique_ptr<Scratch> _own;
    Scratch* _scratch = nullptr;
    bool* _busy = nullptr;
};

// Every pair of the `count` points `at` gives that lie within `radius` of each
// other, as (later, earlier) by their place in the list, sorted. Sorted along a
// direction first, each point is measured only against those within the radius
// along it: near the plane there are few points, and seldom more than one in
// reach. The direction lies in the plane, askew to its axes, so that the points
// of a section, and a straight run of them along a grid, spread out along it.
template <class PositionOf>
void ClosePairs(size_t count, PositionOf&& at, const glm::dvec3& direction, double radius, Scratch& scratch) {
    auto& along = scratch.Along;
    auto& close = scratch.Close;
    along.resize(count);
    close.clear();
    // Sorted as single words: the place along the direction in single precision,
    // as bits that order like the numbers, over the point's index.
    float farthest = 0;
    for (size_t i = 0; i < count; ++i) {
        auto f = static_cast<float>(glm::dot(glm::dvec3(at(i)), direction));
        farthest = std::max(farthest, std::abs(f));
        auto bits = std::bit_cast<uint32_t>(f);
        bits = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
        along[i] = uint64_t{bits} << 32 | i;
    }
    std::sort(along.begin(), along.end());
    auto place = [&](size_t k) {
        auto bits = static_cast<uint32_t>(along[k] >> 32);
        return static_cast<double>(std::bit_cast<float>(bits & 0x80000000u ? bits & 0x7fffffffu : ~bits));
    };
    // Rounding to single precision moves each place by at most half a step at
    // the farthest; the reach allows for two such, and a hair for the projection.
    const double reach = radius * (1 + 1e-9) + std::ldexp(static_cast<double>(farthest), -23);
    for (size_t a = 0; a + 1 < count; ++a) {
        double from = place(a);
        if (place(a + 1) - from > reach) continue;  // the usual case: nothing in reach
        auto i = static_cast<uint32_t>(along[a]);
        glm::dvec3 p(at(i));
        for (size_t b = a + 1; b < count && place(b) - from <= reach; ++b) {
            auto j = static_cast<uint32_t>(along[b]);
            if (glm::distance(p, glm::dvec3(at(j))) <= radius) close.emplace_back(std::max(i, j), std::min(i, j));
        }
    }
    std::sort(close.begin(), close.end());
}

// One hull as it fills. Its settled vertices go over in bulk when it is
// finished; the corners it makes on the way are numbered after them.
class HullBuilder {
public:
    HullBuilder(const Mesh& source, size_t subMeshes, Scratch& scratch, size_t which, uint32_t settled)
        : Out(std::make_unique<Mesh>()), _source(source), _scratch(scratch), _which(which),
          _where(which == 0 ? c_above : c_below), _settled(settled), _new(scratch.New[which]) {
        Out->Name = source.Name;
        Out->SubMeshes.resize(subMeshes);
    }

    /// Source vertex `v` in this hull: its settled place, or a copy made on first use.
    uint32_t Vertex(uint32_t v) {
        uint32_t where = _scratch.Where[v];
        if ((where & c_whereMask) == _where) return where & c_slotMask;
        // Only corners of near triangles get here, and each of those is touched.
        uint32_t& made = _scratch.Late[_which][v];
        if (made == c_none) made = Copy(v);
        return made;
    }

    uint32_t Crossing(const EdgeCrossing& x) const { return x.Made[_which]; }

    /// Room for `count` new corners, to be set later: the first one's index.
    uint32_t Reserve(uint32_t count = 1) { return _settled + _new.Make(count); }
    /// The last `count` corners reserved, unused after all.
    void GiveBack(uint32_t count) { _new.Count -= count; }
    /// The new corners' arrays from `index` (reserved) on.
    CornerArrays CornersFrom(uint32_t index) { return _new.From(index - _settled); }
    /// The first new corner's index.
    uint32_t FirstNew() const { return _settled; }

    /// The vertex arrays: the settled vertices in order, then the new corners.
    std::unique_ptr<Mesh> Finish() {
        const auto& runs = _scratch.Runs[_which];
        auto build = [&](auto& out, const auto& in, const auto& made) {
            if (in.empty()) return;
            out.reserve(_settled + _new.Count);
            for (size_t r = 0; r < runs.size(); ++r) {
                auto [first, place] = runs[r];
                uint32_t length = (r + 1 < runs.size() ? runs[r + 1].second : _settled) - place;
                out.insert(out.end(), in.begin() + first, in.begin() + first + length);
            }
            out.insert(out.end(), made.begin(), made.begin() + _new.Count);
        };
        build(Out->Positions, _source.Positions, _new.Positions);
        build(Out->Normals, _source.Normals, _new.Normals);
        build(Out->Uv, _source.Uv, _new.Uv);
        build(Out->Uv2, _source.Uv2, _new.Uv2);
        return std::move(Out);
    }

    std::unique_ptr<Mesh> Out;

private:
    [[gnu::noinline]] uint32_t Copy(uint32_t v) {
        const Mesh& m = _source;
        return _settled + _new.Add(m.Positions[v], m.Normals.empty() ? Vec3(0) : m.Normals[v],
                                   m.Uv.empty() ? Vec2(0) : m.Uv[v], m.Uv2.empty() ? Vec2(0) : m.Uv2[v]);
    }

    const Mesh& _source;
    Scratch& _scratch;
    size_t _which;  ///< 0 for the upper hull, 1 for the lower
    uint32_t _where;
    uint32_t _settled;
    NewCorners& _new;
};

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
class Outline {
public:
    explicit Outline(Scratch& scratch)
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
    /// ClosePairs. Mostly there is none, and every candidate stays its own point.
    void Resolve(double radius, const glm::dvec3& along) {
        const size_t count = _candidates.size();
        ClosePairs(count, [&](size_t c) -> const Vec3& { return Points[c]; }, along, radius, _scratch);
        if (_scratch.Close.empty()) return;
        Merged = true;
        auto& parent = _scratch.Parent;
        parent.resize(count);
        for (uint32_t c = 0; c < count; ++c) parent[c] = c;
        // The earlier point leads, so that a crowd is placed where its first point is.
        auto root = [&](uint32_t c) {
            while (parent[c] != c) c = parent[c] = parent[parent[c]];
            return c;
        };
        for (auto [later, earlier] : _scratch.Close) {
            uint32_t a = root(later), b = root(earlier);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
        // Roots come first in their crowds, so the points close up in place.
        auto& final = _scratch.FinalIds;
        final.resize(count);
        uint32_t kept = 0;
        for (uint32_t c = 0; c < count; ++c) {
            uint32_t r = root(c);
            if (r != c) {
                final[c] = final[r];
            } else {
                final[c] = kept;
                Points[kept++] = Points[c];
            }
        }
        Points.resize(kept);
    }
    /// The outline point a candidate became.
    uint32_t Point(uint32_t candidate) const { return Merged ? _scratch.FinalIds[candidate] : candidate; }

    std::vector<Vec3>& Points;
    std::vector<std::pair<uint32_t, uint32_t>>& Edges;
    bool Merged = false;  ///< two points of different making became one

private:
    Scratch& _scratch;
    std::vector<Candidate>& _candidates;
    std::vector<uint32_t>& _at;
};

// Where outline points have become one, a piece can come to lie on another of
// its hull with the opposite winding: a fold of no volume. Their shared edges
// then have four faces and the hull is no longer closed edge to edge, yet the
// two bound nothing: both go. Their outline edges cancel each other as well.
void RemoveFolds(std::vector<Piece>& pieces, Mesh& upper, Mesh& lower) {
    std::sort(pieces.begin(), pieces.end());
    bool removed = false;
    for (size_t i = 0; i < pieces.size();) {
        size_t j = i;
        while (j < pieces.size() && pieces[j].Upper == pieces[i].Upper && pieces[j].Points == pieces[i].Points) ++j;
        // Sorted by winding within the run: the plain ones first, then the reversed.
        size_t plain = i;
        while (plain < j && !pieces[plain].Reversed) ++plain;
        for (size_t a = i, b = plain; a < plain && b < j; ++a, ++b)
            for (const Piece* piece : {&pieces[a], &pieces[b]}) {
                auto& list = (piece->Upper ? upper : lower).SubMeshes[piece->SubMesh];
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

// The upper hull's open edges, after the edges it has twice over (a face lying in
// the plane next to another) cancel out: sorted, and `OpenFrom` says where those
// leaving each point begin. They bound the cut counter-clockwise seen from the
// normal's side. Grouped by their start first (a point has one or two), each
// edge finds its reverse among a handful.
void OpenEdges(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points, Scratch& scratch) {
    auto& from = scratch.GroupFrom;
    auto& cursor = scratch.Cursor;
    auto& grouped = scratch.Grouped;
    auto& open = scratch.Open;
    auto& openFrom = scratch.OpenFrom;
    from.assign(points + 1, 0);
    for (auto& e : edges) ++from[e.first + 1];
    for (size_t p = 1; p <= points; ++p) from[p] += from[p - 1];
    cursor.assign(from.begin(), from.end() - 1);  // where the next edge of each group goes
    grouped.resize(edges.size());
    for (auto& e : edges) grouped[cursor[e.first]++] = e;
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
            for (auto k = static_cast<ptrdiff_t>(j - i) - back; k > 0; --k) open.push_back(grouped[i]);
            i = j;
        }
    }
    openFrom[points] = static_cast<uint32_t>(open.size());
}

// Each outline point's next and previous point along `edges` (c_none where it
// has none), in the scratch. False for a point with two edges leaving it or two
// arriving.
bool LinkEdges(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points, Scratch& scratch) {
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

// Whether linked point `p` ends or starts a chain: it has one edge, not two.
bool ChainEnd(const Scratch& scratch, uint32_t p) {
    return (scratch.NextPoint[p] == c_none) != (scratch.PreviousPoint[p] == c_none);
}

// Follows the linked edges round into loops, each begun at its first point, and
// passes over points on no edge. False, with no loop made, where a chain does
// not close, where `sideFits(a, b)` refuses an edge, or for a loop of fewer
// than three points (two are an edge and its reverse, which cancel).
template <class SideFits>
bool FollowLoops(size_t points, std::vector<std::vector<uint32_t>>& loops, Scratch& scratch, SideFits&& sideFits) {
    // Through plain pointers: the marks are bytes, which may alias anything, and
    // through the vectors every step would load their arrays again.
    const uint32_t* const next = scratch.NextPoint.data();
    scratch.Walked.assign(points, 0);
    char* const walked = scratch.Walked.data();
    scratch.Walk.resize(points);  // no loop is longer
    uint32_t* const loop = scratch.Walk.data();
    auto giveUp = [&] {
        loops.clear();
        return false;
    };
    for (uint32_t start = 0; start < points; ++start) {
        if (walked[start] || next[start] == c_none) continue;
        uint32_t length = 0, at = start;
        do {
            const uint32_t to = next[at];
            if (to == c_none || walked[at] || !sideFits(at, to)) return giveUp();
            walked[at] = 1;
            loop[length++] = at;
            at = to;
        } while (at != start);
        if (length < 3) return giveUp();
        loops.emplace_back(loop, loop + length);
    }
    return true;
}

// The usual section, chained straight from the outline's edges: every point has
// one edge leaving it and one arriving, and no edge has its reverse beside it,
// so each loop just follows the edges round (points on no edge at all, where the
// plane only touches a corner, are passed over). The loops start and run as the
// general chaining below would make them. False, with nothing made, for any
// other section: a point with two edges leaving it or arriving, one that edges
// arrive at and none leave (or the other way round), or a loop of two points.
bool SimpleLoops(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points,
                 std::vector<std::vector<uint32_t>>& loops, Scratch& scratch) {
    if (!LinkEdges(edges, points, scratch)) return false;
    for (uint32_t p = 0; p < points; ++p)
        if (ChainEnd(scratch, p)) return false;
    return FollowLoops(points, loops, scratch, [](uint32_t, uint32_t) { return true; });
}

// Chains the open edges into closed loops. Where loops touch at a point (two
// pieces of the section meeting at a corner) the walk takes the sharpest left
// turn, which keeps each loop around one piece. A chain that does not close is
// dropped.
std::vector<std::vector<uint32_t>> Loops(const std::vector<glm::dvec2>& points, Scratch& scratch) {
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
                    double turn = std::atan2(in.x * out.y - in.y * out.x, glm::dot(in, out));
                    if (turn > bestTurn) {
                        bestTurn = turn;
                        best = k;
                    }
                }
            }
            if (best == edges.size()) break;
            edge = best;
        }
        if (closed && loop.size() >= 3) loops.emplace_back(loop.begin(), loop.end());
    }
    return loops;
}

// GCC's and Clang's vector types (SSE on a desktop, NEON on a phone): the passes
// over every vertex are written with them, where the compiler left plain loops
// as scalar code. Their running minima and maxima are written with the running
// value first (`low < x ? low : x`), the order of SSE's own min and max, which
// then need no copy of either.
using Float4 = float __attribute__((vector_size(16)));
using Double2 = double __attribute__((vector_size(16)));

// What the pass over the vertices finds: the range of the distances, whether
// one is no number at all, and the bounds of the positions.
struct Distances {
    double Lowest, Highest;
    bool Unknown;
    Vec3 Least, Most;
};

// Each vertex's signed distance from the plane through `from` across `across`,
// worked out in double precision (two vertices at a time) and kept in single,
// and the bounds of the positions (not empty), taken from the same loads. As
// p.n - from.n rather than (p - from).n: it rounds to a step of the
// coordinates' size in double rather than of the distance's, far below the
// tolerance around the plane, and two vertices' six coordinates then go into
// three products as they lie in memory.
// Not inlined, so that its values stay in registers: this and the next two
// passes run over the whole mesh, everything else only near the plane.
[[gnu::noinline]] Distances Measure(const std::vector<Vec3>& positions, const glm::dvec3 from, const glm::dvec3 across,
                                    float* distance) {
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    using Float2 = float __attribute__((vector_size(8)));
    using Double4 = double __attribute__((vector_size(32)));
    const size_t count = positions.size();
    const float* p = &positions.data()->x;
    const double nx = across.x, ny = across.y, nz = across.z, offset = glm::dot(from, across);
    // The normal as it lines up with two vertices' coordinates: x y, z x, y z.
    const Double2 xy{nx, ny}, zx{nz, nx}, yz{ny, nz};
    constexpr double c_inf = std::numeric_limits<double>::infinity();
    constexpr float c_floatInf = std::numeric_limits<float>::infinity();
    Double2 lowest = Double2{} + c_inf, highest = Double2{} - c_inf;
    // The bounds lane by lane of the two loads below: x y z x and z x y z.
    Float4 lows[2] = {Float4{} + c_floatInf, Float4{} + c_floatInf};
    Float4 highs[2] = {Float4{} - c_floatInf, Float4{} - c_floatInf};
    // A distance that is no number would slip past the minima and maxima, but
    // not past their sum (which the distances of finite positions, the only
    // ones asked about, cannot overflow).
    Double2 sum{};
    size_t v = 0;
    for (; v + 2 <= count; v += 2, p += 6) {
        // x y z of one vertex and x of the next, then z x y z: converted as
        // they lie (half of a vector at a time), with no gathering of lanes.
        Float4 first, second;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&second, p + 2, sizeof second);
        lows[0] = lows[0] < first ? lows[0] : first;
        lows[1] = lows[1] < second ? lows[1] : second;
        highs[0] = highs[0] > first ? highs[0] : first;
        highs[1] = highs[1] > second ? highs[1] : second;
        const Double4 low = __builtin_convertvector(first, Double4), high = __builtin_convertvector(second, Double4);
        const Double2 a = __builtin_shufflevector(low, low, 0, 1) * xy;
        const Double2 b = __builtin_shufflevector(high, high, 0, 1) * zx;
        const Double2 c = __builtin_shufflevector(high, high, 2, 3) * yz;
        const Double2 d = __builtin_shufflevector(a, b, 0, 3) + __builtin_shufflevector(a, c, 1, 2) +
                          __builtin_shufflevector(b, c, 0, 3) - offset;
        lowest = lowest < d ? lowest : d;
        highest = highest > d ? highest : d;
        sum += d;
        const Float2 kept = __builtin_convertvector(d, Float2);
        std::memcpy(distance + v, &kept, sizeof kept);
    }
    // Each lane's coordinate: 0 for x, 1 for y, 2 for z.
    constexpr int c_axisOf[2][4] = {{0, 1, 2, 0}, {2, 0, 1, 2}};
    Vec3 least(c_floatInf), most(-c_floatInf);
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 4; ++k) {
            const int axis = c_axisOf[h][k];
            least[axis] = std::min(least[axis], lows[h][k]);
            most[axis] = std::max(most[axis], highs[h][k]);
        }
    if (v < count) {
        const Vec3& last = positions[v];
        least = glm::min(least, last);
        most = glm::max(most, last);
        const double d = p[0] * nx + p[1] * ny + p[2] * nz - offset;
        lowest[0] = std::min(lowest[0], d);
        highest[0] = std::max(highest[0], d);
        sum[0] += d;
        distance[v] = static_cast<float>(d);
    }
    const double total = sum[0] + sum[1];
    return {std::min(lowest[0], lowest[1]), std::max(highest[0], highest[1]), total != total, least, most};
}

// Each vertex settled by its distance: its side and its place in its hull, or
// near the plane (farther than `band` from it on neither side); how many each
// hull has settled. A first pass writes the sides alone, four at a time with
// one branch, seldom taken: where the side changes, a run of one side's
// vertices ends and the next one begins, at the place in its hull that the
// runs before it leave. A second fills in each run's places as a count from
// its first, so that neither pass counts vertex by vertex.
[[gnu::noinline]] std::array<uint32_t, 2> Settle(size_t count, const float band, Scratch& scratch) {
    using Int4 = int32_t __attribute__((vector_size(16)));
    const float* distance = scratch.Distance.data();
    uint32_t* where = scratch.Where.data();
    std::array<uint32_t, 2> settled{};
    uint32_t runSide = c_nearPlane;
    size_t runStart = 0;
    auto startRun = [&](size_t v, uint32_t side) {
        if (runSide != c_nearPlane) settled[runSide == c_above ? 0 : 1] += static_cast<uint32_t>(v - runStart);
        runSide = side;
        runStart = v;
        if (side == c_nearPlane) return;
        const size_t hull = side == c_above ? 0 : 1;
        scratch.Runs[hull].emplace_back(static_cast<uint32_t>(v), settled[hull]);
    };
    // The where bits are 3 - 2 up - down for up and down 1 or 0.
    auto sideOf = [band](float d) -> uint32_t { return (3 - 2 * (d > band) - (d < -band)) << 30; };
    const Int4 none{};
    Int4 previous{};
    size_t v = 0;
    for (; v + 4 <= count; v += 4) {
        Float4 d;
        std::memcpy(&d, distance + v, sizeof d);
        const Int4 side = (3 + 2 * (d > band) + (d < -band)) << 30;  // the comparisons give -1 for yes
        std::memcpy(where + v, &side, sizeof side);
        // Each side against the one before it: the last four's last, and this
        // four's first three, put together from two shifts across the lanes (SSE2
        // has no shuffle that takes lanes from two vectors in one step).
        const Int4 before =
            __builtin_shufflevector(side, none, 4, 0, 1, 2) | __builtin_shufflevector(previous, none, 3, 4, 4, 4);
        const Int4 changed = side != before;
        uint64_t halves[2];
        std::memcpy(halves, &changed, sizeof halves);
        // The sides read back from the words just stored, so that the loop
        // keeps its vectors in registers rather than where a lane can be read.
        if ((halves[0] | halves[1]) != 0) [[unlikely]]
            for (size_t k = v, until = v + 4; k < until; ++k)
                if (k == 0 || where[k] != where[k - 1]) startRun(k, where[k]);
        previous = side;
    }
    for (; v < count; ++v) {
        where[v] = sideOf(distance[v]);
        if (v == 0 || where[v] != where[v - 1]) startRun(v, where[v]);
    }
    startRun(count, c_nearPlane);  // ends the last run
    for (size_t hull = 0; hull < 2; ++hull) {
        const auto& runs = scratch.Runs[hull];
        const uint32_t side = hull == 0 ? c_above : c_below;
        for (size_t r = 0; r < runs.size(); ++r) {
            const auto [first, place] = runs[r];
            const uint32_t length = (r + 1 < runs.size() ? runs[r + 1].second : settled[hull]) - place;
            using Word4 = uint32_t __attribute__((vector_size(16)));
            uint32_t* to = where + first;
            const uint32_t start = side | place;
            Word4 words = Word4{0, 1, 2, 3} + start;
            uint32_t k = 0;
            for (; k + 4 <= length; k += 4, words += 4) std::memcpy(to + k, &words, sizeof words);
            for (; k < length; ++k) to[k] = start + k;
        }
    }
    return settled;
}

// Sorts one sub-mesh's triangles: those with every corner settled on one side
// go to the end of that hull's list (`toUp`, `toDown`) as they are, the rest are
// listed as near, turned to the corner alone on its side. Each is written to one
// list (the lower one's when it belongs to neither), and only the list it belongs
// to moves on. `banded` is set when a near triangle has a corner in the band
// around the plane. Not inlined, as above.
[[gnu::noinline]] std::pair<uint32_t*, uint32_t*> SplitWhole(const std::vector<uint32_t>& list, uint32_t subMesh,
                                                             const uint32_t* where, uint32_t* toUp, uint32_t* toDown,
                                                             std::vector<NearTriangle>& near, bool& banded) {
    const uint32_t* idx = list.data();
    const uint32_t* const end = idx + list.size() / 3 * 3;
    for (; idx != end; idx += 3) {
        uint32_t a = where[idx[0]], b = where[idx[1]], c = where[idx[2]];
        const uint32_t all = (a | b | c) & c_whereMask;
        // A whole triangle's corners all have the where bits it goes by: taking
        // those away leaves their places.
        a ^= all, b ^= all, c ^= all;
        InRegisters(a, b, c);
        bool isUp = all == c_above;
        uint32_t* to = isUp ? toUp : toDown;
        to[0] = a, to[1] = b, to[2] = c;
        toUp += isUp ? 3 : 0;
        toDown += all == c_below ? 3 : 0;
        if (all == c_nearPlane) {
            // Turned (a turn keeps the triangle) so that the corner alone on its
            // side comes first, while the where words are at hand. Past the
            // exclusive or, a corner above has the top bit set, and one below or
            // in the band has not; by which lie above (one bit each), the lone
            // one. None or all three above means a corner in the band, and such
            // a triangle stays as it is.
            static constexpr uint8_t c_loneOf[8] = {0, 0, 1, 2, 2, 1, 0, 0};
            static constexpr uint8_t c_turned[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
            const auto& turn = c_turned[c_loneOf[a >> 31 | (b >> 31) << 1 | (c >> 31) << 2]];
            near.push_back({{idx[turn[0]], idx[turn[1]], idx[turn[2]]}, subMesh});
            // Both where bits set (none left): in the band.
            banded |= !(a & c_whereMask) | !(b & c_whereMask) | !(c & c_whereMask);
        }
    }
    return {toUp, toDown};
}

// Near the plane, corners are judged by their welded representative: each
// joins the first representative met before it within the weld radius, and one
// with none in reach is a representative itself. Their sides follow.
[[gnu::noinline]] void Weld(const std::vector<Vec3>& positions, const float* distance, double onPlane, double weldRadius,
                            const glm::dvec3& along, Scratch& scratch) {
    auto& near = scratch.Near;
    uint32_t* rep = scratch.Rep.data();
    int8_t* side = scratch.Side.data();
    auto& touched = scratch.Touched;
    for (auto& tri : near)
        for (uint32_t v : tri.V)
            if (rep[v] == c_none) {
                rep[v] = v;
                touched.push_back(v);
            }
    ClosePairs(touched.size(), [&](size_t i) -> const Vec3& { return positions[touched[i]]; }, along, weldRadius, scratch);
    for (auto [later, earlier] : scratch.Close) {
        uint32_t v = touched[later], u = touched[earlier];
        if (rep[v] == v && rep[u] == u) rep[v] = u;
    }
    for (uint32_t v : touched) {
        double d = distance[rep[v]];
        side[v] = d > onPlane ? 1 : (d < -onPlane ? -1 : 0);
    }
}

// The outline of a first pass on guessed representatives (every corner its
// own), chained into loops. Each point has one edge leaving it and one
// arriving, but where a seam or a crease crosses the section: there the
// crossings of two copies of one edge are two points within the weld radius,
// one ending a chain and the other starting the next, which the weld would have
// made one point from the start. Such pairs, looked for among the chains' ends
// alone, become their earlier point (its crossing's corners are put there too,
// and the later point is left on no edge), and the chains are followed round.
// Each point is that of the crossing of the same number, there being no corner
// on the plane. False, with no loop made, for anything else: a point with two
// edges leaving or arriving, an end with no partner, or one that is no copy of
// it, an end in two pairs, a loop of fewer than three points, or an edge no
// longer than the weld radius (a sliver the weld would have left out; between
// two copies of one corner it runs from a point to itself).
//
// Points that close yet on no copies of one edge are not looked for here: they
// can only pinch the section, which a convex cap rules out (see NoCrowds).
// Not inlined: in the slice its loops only crowd the registers of the code
// around them.
[[gnu::noinline]] bool ChainGuessedOutline(const std::vector<Vec3>& positions, double radius, const glm::dvec3& along,
                                           Outline& outline, std::vector<std::vector<uint32_t>>& loops,
                                           Scratch& scratch) {
    const auto& points = outline.Points;
    const auto count = static_cast<uint32_t>(points.size());
    if (!LinkEdges(outline.Edges, count, scratch)) return false;
    auto& next = scratch.NextPoint;
    auto& previous = scratch.PreviousPoint;
    auto& ends = scratch.Ends;
    ends.clear();
    for (uint32_t p = 0; p < count; ++p)
        if (ChainEnd(scratch, p)) ends.push_back(p);
    if (!ends.empty()) {
        ClosePairs(ends.size(), [&](size_t i) -> const Vec3& { return points[ends[i]]; }, along, radius, scratch);
        // Every end in a pair, and (checked as they join) none in two.
        if (2 * scratch.Close.size() != ends.size()) return false;
        auto& crossings = scratch.Crossings;
        auto close = [&](uint32_t a, uint32_t b) {
            return glm::distance(glm::dvec3(positions[a]), glm::dvec3(positions[b])) <= radius;
        };
        for (auto [i, j] : scratch.Close) {
            const uint32_t later = ends[i], earlier = ends[j];  // the ends are listed in order
            const EdgeCrossing &x = crossings[later], &y = crossings[earlier];
            const bool copies = (close(x.Low, y.Low) && close(x.High, y.High)) || (close(x.Low, y.High) && close(x.High, y.Low));
            const bool laterStarts = previous[later] == c_none;
            if (!copies || !ChainEnd(scratch, later) || !ChainEnd(scratch, earlier) ||
                laterStarts == (previous[earlier] == c_none))
                return false;
            if (laterStarts) {
                next[earlier] = next[later];
                previous[next[later]] = earlier;
                next[later] = c_none;
            } else {
                next[previous[later]] = earlier;
                previous[earlier] = previous[later];
                previous[later] = c_none;
            }
            crossings[later].Point = earlier;
        }
    }
    const double reach = radius * radius;
    const Vec3* const at = points.data();
    return FollowLoops(count, loops, scratch, [at, reach](uint32_t a, uint32_t b) {
        const glm::dvec3 side = glm::dvec3(at[b]) - glm::dvec3(at[a]);
        return glm::dot(side, side) > reach;
    });
}

// Whether the only points of a guessed outline within the weld radius of each
// other are the seams' pairs that ChainGuessedOutline joined. Two other such
// points would pinch the section (the weld's crowd would make them one point,
// and the section two loops touching there); they can only lie apart along the
// boundary of a convex cap, which need not ask.
bool NoCrowds(const Outline& outline, double radius, const glm::dvec3& along, Scratch& scratch) {
    const auto& points = outline.Points;
    ClosePairs(points.size(), [&](size_t c) -> const Vec3& { return points[c]; }, along, radius, scratch);
    for (auto [later, earlier] : scratch.Close)
        if (scratch.Crossings[later].Point != earlier) return false;
    return true;
}

// Takes back a pass near the plane made on guessed representatives, for one on
// welded corners: the crossings (listed at their lower corners, the only table
// a guess fills) and points, and the room they took in the hulls (only
// crossings, a guess making no other corner).
void Restart(Outline& outline, Scratch& scratch) {
    scratch.ClearOutline();
    for (auto& tri : scratch.Near) {
        tri.Thin = false;
        tri.Cap.fill(c_none);
        tri.Cross.fill(c_none);
    }
    scratch.TakeBackPieces();
    outline.Merged = false;
}

// Once crowds of points have merged: each crossing and each near triangle's
// corner on the plane given the outline point it became, and the pieces taken
// back for AddPieces to make again. A crossing can then end up in no piece of
// one hull, and a copied corner in none; they stay there unused.
void Reposition(const Outline& outline, Scratch& scratch) {
    for (EdgeCrossing& x : scratch.Crossings) x.Point = outline.Point(x.Point);
    for (auto& tri : scratch.Near)
        for (auto& cap : tri.Cap)
            if (cap != c_none) cap = outline.Point(cap);
    scratch.TakeBackPieces();
}

// Each crossing's corner in both hulls: at its outline point, with its normal
// and both UV sets blended along its edge. A pass of its own: among the
// branches of the pass that finds the crossings, each normal's square root and
// division held up the work after it.
[[gnu::noinline]] void PlaceCrossings(const Mesh& mesh, const Outline& outline, HullBuilder& upper,
                                      HullBuilder& lower, const Scratch& scratch) {
    // The source's arrays, null where it has none.
    auto arrayOf = [](const auto& attribute) { return attribute.empty() ? nullptr : attribute.data(); };
    const Vec3* const normals = arrayOf(mesh.Normals);
    const Vec2 *const uvs = arrayOf(mesh.Uv), *const uvs2 = arrayOf(mesh.Uv2);
    const Vec3* const points = outline.Points.data();
    const uint32_t upperFirst = upper.FirstNew(), lowerFirst = lower.FirstNew();
    const CornerArrays toUpper = upper.CornersFrom(upperFirst), toLower = lower.CornersFrom(lowerFirst);
    // Made once for a mesh with every attribute, the usual one, and once for any
    // other, so that the usual loop does not ask for each crossing.
    auto place = [&](auto hasAll) {
        for (const EdgeCrossing& x : scratch.Crossings) {
            Vec3 normal(0);
            Vec2 uv(0), uv2(0);
            if (hasAll || normals) {
                const Vec3& first = normals[x.Low];
                Vec3 blended = glm::mix(first, normals[x.High], x.Share);
                float len = glm::length(blended);
                normal = len > 0 ? blended * (1 / len) : first;  // one division rather than three
            }
            if (hasAll || uvs) uv = glm::mix(uvs[x.Low], uvs[x.High], x.Share);
            if (hasAll || uvs2) uv2 = glm::mix(uvs2[x.Low], uvs2[x.High], x.Share);
            const Vec3& position = points[x.Point];
            toUpper.Set(x.Made[0] - upperFirst, position, normal, uv, uv2);
            toLower.Set(x.Made[1] - lowerFirst, position, normal, uv, uv2);
        }
    };
    if (normals && uvs && uvs2) place(std::true_type{});
    else place(std::false_type{});
}

// The lists of one sub-mesh in both hulls (0 the upper, 1 the lower) and how far
// each is filled, looked up once for each run of near triangles of one sub-mesh.
class PieceLists {
public:
    PieceLists(HullBuilder& upper, HullBuilder& lower, Scratch& scratch) : _hulls{&upper, &lower}, _scratch(scratch) {}

    void Use(size_t subMesh) {
        if (subMesh == _current) return;
        _current = subMesh;
        for (size_t h = 0; h < 2; ++h) {
            _lists[h] = _hulls[h]->Out->SubMeshes[subMesh].data();
            _filled[h] = &_scratch.Filled[h][subMesh];
        }
    }
    uint32_t Filled(size_t hull) const { return *_filled[hull]; }
    /// The next `count` indices of a hull's list, which moves on past them.
    uint32_t* Take(size_t hull, uint32_t count) {
        uint32_t* to = _lists[hull] + *_filled[hull];
        *_filled[hull] += count;
        return to;
    }

private:
    std::array<HullBuilder*, 2> _hulls;
    Scratch& _scratch;
    size_t _current = c_none;
    std::array<uint32_t*, 2> _lists{}, _filled{};
};

// The convex quad p, a, b, q as two triangles at `to`, along its diagonal from p
// to b or from a to q: by selects, either being as likely. Its one edge on the
// plane, from q to p, is in the one or the other.
inline void PutQuad(uint32_t* to, uint32_t p, uint32_t a, uint32_t b, uint32_t q, bool viaB) {
    to[0] = p, to[1] = a, to[2] = viaB ? b : q;
    to[3] = viaB ? p : q, to[4] = viaB ? b : a, to[5] = viaB ? q : b;
}

// Splits the near triangles into pieces for each hull, and lists the upper
// hull's open edges on the plane as the outline's edges.
//
// The first pass (`Found` false) finds the outline's points as it goes: the
// corners on the plane, and the crossings of the edges whose ends lie on
// opposite sides, noted on the near triangles. Each crossing's corner gets its
// place in both hulls at once (the pieces on both sides of its edge use it),
// filled in later by PlaceCrossings. Triangles narrower than the weld radius
// are marked thin and left out: their neighbours close over them. Should crowds
// of points merge once all are known, the pass runs again on the points they
// became (`Found` true), leaving out the pieces that lost their area and noting
// each piece for the fold check. Not inlined, so that its loop keeps its values
// in registers.
template <bool Found>
[[gnu::noinline]] void AddPieces(const Mesh& mesh, const float* distance, const glm::dvec3& n, Outline& outline,
                                 HullBuilder& upper, HullBuilder& lower, Scratch& scratch) {
    const auto& positions = mesh.Positions;
    auto& near = scratch.Near;
    auto& crossings = scratch.Crossings;
    const uint32_t* rep = scratch.Rep.data();
    const int8_t* side = scratch.Side.data();
    uint32_t* crossingsAt = scratch.CrossingsAt.data();
    // Worked out from the edge's representatives in a fixed order, so that every
    // triangle on the edge, and on its copies along a seam, gets the very same point.
    auto crossingOf = [&](uint32_t a, uint32_t b) {
        uint32_t low = std::min(a, b), high = std::max(a, b);
        for (uint32_t x = crossingsAt[low]; x != c_none; x = crossings[x].Next)
            if (crossings[x].High == high) return x;
        uint32_t rLow = rep[low], rHigh = rep[high];
        uint32_t lo = std::min(rLow, rHigh), hi = std::max(rLow, rHigh);
        double t = static_cast<double>(distance[lo]) / (static_cast<double>(distance[lo]) - distance[hi]);
        uint32_t point = outline.Register(lo, hi, [&] {
            glm::dvec3 from(positions[lo]);
            return Vec3(from + (glm::dvec3(positions[hi]) - from) * t);
        });
        auto made = static_cast<uint32_t>(crossings.size());
        crossings.push_back({low, high, static_cast<float>(lo == rLow ? t : 1 - t), point, crossingsAt[low],
                             {upper.Reserve(), lower.Reserve()}});
        crossingsAt[low] = made;
        return made;
    };
    auto pointOf = [&](const Corner& c) {
        return c.Cap != c_none ? (uint64_t{1} << 32) + c.Cap : static_cast<uint64_t>(rep[c.Vertex]);
    };
    // Pieces are kept for the fold check only when the outline merged points,
    // which is the only way a fold comes about (and the only way to the second pass).
    auto& pieces = scratch.Pieces;
    // A near triangle gives at most three outline edges (one lying in the plane).
    outline.Edges.resize(3 * near.size());
    size_t edges = 0;
    auto indexIn = [&](HullBuilder& hull, const Corner& c) __attribute__((always_inline)) {
        return c.Crossed ? hull.Crossing(crossings[c.Crossing]) : hull.Vertex(c.Vertex);
    };
    // The lists of the sub-mesh at hand in both hulls, and how far each is
    // filled, looked up once for each run of near triangles of one sub-mesh.
    PieceLists lists(upper, lower, scratch);
    // Inlined: a slice adds a few hundred pieces, and each is a handful of words.
    auto add = [&](bool toUpper, size_t s, const Corner& a, const Corner& b, const Corner& c) __attribute__((always_inline)) {
        HullBuilder& hull = toUpper ? upper : lower;
        const size_t h = toUpper ? 0 : 1;
        // Before any point merged, corners of different making are different
        // points: only then can a piece lose its area, or fold onto another.
        if constexpr (Found) {
            auto same = [](const Corner& x, const Corner& y) { return x.Cap != c_none && x.Cap == y.Cap; };
            if (same(a, b) || same(b, c) || same(c, a)) return;
            std::array<uint64_t, 3> p{pointOf(a), pointOf(b), pointOf(c)};
            std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
            bool reversed = p[2] < p[1];
            if (reversed) std::swap(p[1], p[2]);
            pieces.push_back({p, reversed, toUpper, static_cast<uint32_t>(s), lists.Filled(h)});
        }
        assert(lists.Filled(h) + 3 <= hull.Out->SubMeshes[s].size() && "a near triangle gives a hull two pieces at most");
        uint32_t* to = lists.Take(h, 3);
        to[0] = indexIn(hull, a);
        to[1] = indexIn(hull, b);
        to[2] = indexIn(hull, c);
        if (!toUpper) return;
        auto edge = [&](const Corner& x, const Corner& y) {
            if (x.Cap == c_none || y.Cap == c_none) return;
            assert(edges < outline.Edges.size());
            outline.Edges[edges++] = {x.Cap, y.Cap};
        };
        edge(a, b);
        edge(b, c);
        edge(c, a);
    };

    for (auto& tri : near) {
        const auto& v = tri.V;
        if constexpr (!Found) {
            uint32_t r[3] = {rep[v[0]], rep[v[1]], rep[v[2]]};
            if (r[0] == r[1] || r[1] == r[2] || r[2] == r[0]) {
                tri.Thin = true;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                uint32_t here = v[k], there = v[(k + 1) % 3];
                if (side[here] == 0) tri.Cap[k] = outline.Register(r[k], r[k], [&] { return positions[r[k]]; });
                if (side[here] * side[there] < 0) tri.Cross[k] = crossingOf(here, there);
            }
        } else if (tri.Thin) {
            continue;
        }
        int c[3] = {side[v[0]], side[v[1]], side[v[2]]};
        int above = (c[0] > 0) + (c[1] > 0) + (c[2] > 0);
        int below = (c[0] < 0) + (c[1] < 0) + (c[2] < 0);
        size_t s = tri.SubMesh;
        lists.Use(s);
        auto plain = [&](int k) { return Corner{v[k], c_none, tri.Cap[k], false}; };
        auto offPlane = [&](int k) { return Corner{v[k], c_none, c_none, false}; };
        auto cross = [&](int k) { return Corner{c_none, tri.Cross[k], crossings[tri.Cross[k]].Point, true}; };

        if (above == 0 || below == 0) {
            bool toUpper = above > 0;
            if (above == 0 && below == 0) {
                // Lying in the plane: it bounds the solid on the side its back faces.
                glm::dvec3 p0(positions[v[0]]), p1(positions[v[1]]), p2(positions[v[2]]);
                toUpper = glm::dot(glm::cross(p1 - p0, p2 - p0), n) < 0;
            }
            add(toUpper, s, plain(0), plain(1), plain(2));
            continue;
        }
        if (above + below == 2) {
            // One corner on the plane: two pieces, one each side.
            int z = c[0] == 0 ? 0 : (c[1] == 0 ? 1 : 2), a = (z + 1) % 3, b = (z + 2) % 3;
            Corner cz = plain(z), ca = offPlane(a), cb = offPlane(b), cp = cross(a);
            add(c[a] > 0, s, cz, ca, cp);
            add(c[b] > 0, s, cz, cp, cb);
            continue;
        }
        // One corner alone on its side: a triangle there, a quad on the other.
        int lone = c[0] == c[1] ? 2 : (c[0] == c[2] ? 1 : 0), a = (lone + 1) % 3, b = (lone + 2) % 3;
        Corner cl = offPlane(lone), ca = offPlane(a), cb = offPlane(b), cp = cross(lone), cq = cross(b);
        bool loneUpper = c[lone] > 0;
        add(loneUpper, s, cl, cp, cq);
        // The quad p, a, b, q is convex; split it along its shorter diagonal.
        const Vec3 &p = outline.Points[cp.Cap], &q = outline.Points[cq.Cap];
        auto squared = [](const Vec3& x, const Vec3& y) { return glm::dot(x - y, x - y); };
        const bool viaB = squared(p, positions[v[b]]) <= squared(positions[v[a]], q);
        if constexpr (Found) {
            if (viaB) {
                add(!loneUpper, s, cp, ca, cb);
                add(!loneUpper, s, cp, cb, cq);
            } else {
                add(!loneUpper, s, cp, ca, cq);
                add(!loneUpper, s, cq, ca, cb);
            }
        } else {
            HullBuilder& hull = loneUpper ? lower : upper;
            PutQuad(lists.Take(loneUpper ? 1 : 0, 6), indexIn(hull, cp), indexIn(hull, ca), indexIn(hull, cb),
                    indexIn(hull, cq), viaB);
            if (!loneUpper) outline.Edges[edges++] = {cq.Cap, cp.Cap};
        }
    }
    outline.Edges.resize(edges);
}

// The first pass of the usual cut, where no corner of a near triangle lies in
// the band around the plane. It guesses that the weld is not needed: each corner
// is its own representative, its copies lying on its side with it, and what the
// weld would have joined shows in the outline instead (see
// ChainGuessedOutline). Every near triangle then has one corner alone on its
// side, and each corner's side and place in its hull are in its where word. The
// lone corner's two edges cross the plane; the crossing of each edge is made once,
// with its corner's place in both hulls, and is its own point of the outline.
// The lone corner's piece goes to its side, the quad to the other, as in
// AddPieces. A triangle with a corner twice over meets one crossing twice, and
// its outline edge from that point to itself ends the guess.
[[gnu::noinline]] void AddGuessedPieces(const Mesh& mesh, const float* distance, Outline& outline, HullBuilder& upper,
                                        HullBuilder& lower, Scratch& scratch) {
    const Vec3* const positions = mesh.Positions.data();
    const uint32_t* const where = scratch.Where.data();
    uint32_t* const crossingsAt = scratch.CrossingsAt.data();
    const NearTriangle* const near = scratch.Near.data();
    const size_t nearCount = scratch.Near.size();
    // Room in both hulls for the corners of as many crossings as the near
    // triangles could make (two each), given back once the count is known:
    // crossing k is point k and corner k of the room in each hull.
    const auto most = static_cast<uint32_t>(2 * nearCount);
    auto& crossings = scratch.Crossings;
    auto& points = outline.Points;
    assert(crossings.empty() && points.empty() && "a guess starts the outline");
    // Pushed within the room kept here, so that they stay where they are.
    crossings.reserve(most);
    points.reserve(most);
    const EdgeCrossing* const made = crossings.data();
    const Vec3* const at = points.data();
    const uint32_t bases[2] = {upper.Reserve(most), lower.Reserve(most)};
    uint32_t count = 0;
    // Inlined: a call for each of a slice's hundred or so edges cost more than
    // finding most of them.
    auto crossingOf = [&](uint32_t a, uint32_t b) __attribute__((always_inline)) {
        const uint32_t low = std::min(a, b), high = std::max(a, b);
        for (uint32_t x = crossingsAt[low]; x != c_none; x = made[x].Next)
            if (made[x].High == high) return x;
        const double d = distance[low], t = d / (d - static_cast<double>(distance[high]));
        const glm::dvec3 from(positions[low]);
        points.push_back(Vec3(from + (glm::dvec3(positions[high]) - from) * t));
        crossings.push_back(
            {low, high, static_cast<float>(t), count, crossingsAt[low], {bases[0] + count, bases[1] + count}});
        crossingsAt[low] = count;
        return count++;
    };
    outline.Edges.resize(nearCount);
    auto* const edges = outline.Edges.data();
    PieceLists lists(upper, lower, scratch);
    auto isUp = [](uint32_t w) { return (w & c_whereMask) == c_above; };
    for (size_t i = 0; i < nearCount; ++i) {
        const NearTriangle& tri = near[i];
        lists.Use(tri.SubMesh);
        // The lone corner comes first (see SplitWhole), and the crossings are
        // made in the order of the triangle's edges, as the general pass makes
        // them: p's edge (lone to a) first, then q's (b to lone).
        const uint32_t l = tri.V[0], a = tri.V[1], b = tri.V[2];
        const uint32_t p = crossingOf(l, a);
        const uint32_t q = crossingOf(l, b);
        const uint32_t wl = where[l];
        const size_t loneSide = isUp(wl) ? 0 : 1, other = 1 - loneSide;
        uint32_t* to = lists.Take(loneSide, 3);
        to[0] = wl & c_slotMask, to[1] = bases[loneSide] + p, to[2] = bases[loneSide] + q;
        // The quad p, a, b, q, split along its shorter diagonal.
        auto squared = [](const Vec3& x, const Vec3& y) { return glm::dot(x - y, x - y); };
        const bool viaB = squared(at[p], positions[b]) <= squared(positions[a], at[q]);
        PutQuad(lists.Take(other, 6), bases[other] + p, where[a] & c_slotMask, where[b] & c_slotMask, bases[other] + q,
                viaB);
        // The upper hull's edge on the plane: p to q on the lone piece, q to p on the quad.
        edges[i] = loneSide == 0 ? std::pair{p, q} : std::pair{q, p};
    }
    upper.GiveBack(most - count);
    lower.GiveBack(most - count);
}

// Closes both hulls over the cut with `cap`'s triangles (indices into the
// outline's `points`, laid out in the plane at `flat`), which fill `loops`. Each
// corner of the loops is made in both hulls, in the loops' order, facing out of
// each (the upper hull's cap looks along -up), with UVs that map the cap's
// bounds into `region`. `eachOnce` says that no point is in the loops twice.
[[gnu::noinline]] void AddCap(const std::vector<uint32_t>& cap, const std::vector<std::vector<uint32_t>>& loops,
                              bool eachOnce, const std::vector<Vec3>& points, const std::vector<glm::dvec2>& flat,
                              const Vec3& up, const TextureRegion& region, size_t capIndex, HullBuilder& upper,
                              HullBuilder& lower, Scratch& scratch) {
    // The cap's corners, numbered along its loops: the fill uses every corner of
    // every loop and no other point. A point where two loops touch is in both.
    auto& slot = scratch.CapSlot;
    auto& used = scratch.CapUsed;
    used.clear();
    if (eachOnce) {
        // The usual cap: its loops' corners as they run.
        for (const auto& loop : loops) used.insert(used.end(), loop.begin(), loop.end());
        slot.resize(points.size());
    } else {
        slot.assign(points.size(), c_none);
        for (const auto& loop : loops)
            for (uint32_t i : loop)
                if (slot[i] == c_none) {
                    slot[i] = 0;  // met; numbered below
                    used.push_back(i);
                }
    }
    glm::dvec2 lo(std::numeric_limits<double>::infinity()), hi(-std::numeric_limits<double>::infinity());
    for (uint32_t k = 0; k < used.size(); ++k) {
        const uint32_t i = used[k];
        slot[i] = k;
        lo = glm::min(lo, flat[i]);
        hi = glm::max(hi, flat[i]);
    }
    const auto count = static_cast<uint32_t>(used.size());
    const double span = std::max(hi.x - lo.x, hi.y - lo.y), scale = span > 0 ? 1 / span : 0;
    const uint32_t upperBase = upper.Reserve(count), lowerBase = lower.Reserve(count);
    const CornerArrays upperCorners = upper.CornersFrom(upperBase), lowerCorners = lower.CornersFrom(lowerBase);
    const Vec3 down = -up;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t i = used[k];
        glm::dvec2 share = (flat[i] - lo) * scale;
        Vec2 uv = region.Start + region.Size * Vec2(share);
        upperCorners.Set(k, points[i], down, uv, uv);
        lowerCorners.Set(k, points[i], up, uv, uv);
    }
    auto& upperList = upper.Out->SubMeshes[capIndex];
    auto& lowerList = lower.Out->SubMeshes[capIndex];
    size_t upperFrom = upperList.size(), lowerFrom = lowerList.size();
    upperList.resize(upperFrom + cap.size());
    lowerList.resize(lowerFrom + cap.size());
    uint32_t* toUpper = upperList.data() + upperFrom;
    uint32_t* toLower = lowerList.data() + lowerFrom;
    for (size_t t = 0; t + 2 < cap.size(); t += 3, toUpper += 3, toLower += 3) {
        uint32_t a = slot[cap[t]], b = slot[cap[t + 1]], c = slot[cap[t + 2]];
        toLower[0] = lowerBase + a, toLower[1] = lowerBase + b, toLower[2] = lowerBase + c;
        toUpper[0] = upperBase + a, toUpper[1] = upperBase + c, toUpper[2] = upperBase + b;
    }
}

}  // namespace

std::optional<SlicedHull> Slice(const Mesh& mesh, const Vec3& point, const Vec3& normal, const TextureRegion& region,
                                int capSubMesh) {
    glm::dvec3 n(normal);
    double length = glm::length(n);
    if (!(length > 0) || !std::isfinite(length) || mesh.TriangleCount() == 0 || !mesh.IsValid()) return std::nullopt;
    // A hull's place for each vertex shares a word with where the vertex lies.
    if (mesh.VertexCount() > c_slotMask) return std::nullopt;
    n /= length;
    const glm::dvec3 origin(point);
    if (!std::isfinite(glm::dot(origin, origin))) return std::nullopt;
    const auto& positions = mesh.Positions;
    const size_t vertexCount = positions.size();

    ScratchLease lease;
    Scratch& scratch = *lease;
    scratch.Begin(vertexCount);

    // Signed distances, and the mesh's bounds with them: its extent for the
    // plane tolerance, and its largest coordinate for the weld radius, since
    // rounding grows with the coordinates.
    const float* distance = scratch.Distance.data();
    const uint32_t* where = scratch.Where.data();
    const auto [lowest, highest, unknown, least, most] = Measure(positions, origin, n, scratch.Distance.data());
    glm::dvec3 magnitude = glm::max(glm::abs(glm::dvec3(least)), glm::abs(glm::dvec3(most)));
    const double weldRadius = c_weldShare * std::max({magnitude.x, magnitude.y, magnitude.z});
    const double onPlane = std::max(c_planeShare * glm::length(glm::dvec3(most) - glm::dvec3(least)), 4 * weldRadius);
    if (!(weldRadius > 0) || !std::isfinite(onPlane)) return std::nullopt;
    if (unknown || highest <= onPlane || lowest >= -onPlane) return std::nullopt;

    // The corners clearly on one side settled at once; those in the band around
    // the plane (wide enough that all copies of one point fall in it together)
    // are judged after welding, by their representative.
    const float band = static_cast<float>(onPlane + 2 * weldRadius);
    const auto settled = Settle(vertexCount, band, scratch);

    // Triangles with every corner settled on one side go over as they are.
    size_t capIndex = static_cast<size_t>(std::max(capSubMesh, 0));
    size_t subMeshCount = std::max(mesh.SubMeshes.size(), capIndex + 1);
    HullBuilder upper(mesh, subMeshCount, scratch, 0, settled[0]);
    HullBuilder lower(mesh, subMeshCount, scratch, 1, settled[1]);
    auto& near = scratch.Near;
    // Every sub-mesh sorted first, one after another into the scratch, so that
    // each list can then be given its room at once: for the pieces of its near
    // triangles (two a hull each at most), and in the cap's sub-mesh for about as
    // many cap triangles as there are near ones, which a cap seldom passes.
    size_t total = 0;
    for (auto& list : mesh.SubMeshes) total += list.size() + 3;
    for (auto& whole : scratch.Whole)
        if (whole.size() < total) whole.resize(total);
    auto& sorted = scratch.Sorted;
    sorted.assign(subMeshCount, {});
    bool banded = false;
    for (size_t s = 0, offset = 0; s < mesh.SubMeshes.size(); offset += mesh.SubMeshes[s].size() + 3, ++s) {
        uint32_t* const upStart = scratch.Whole[0].data() + offset;
        uint32_t* const downStart = scratch.Whole[1].data() + offset;
        size_t nearBefore = near.size();
        auto [toUp, toDown] = SplitWhole(mesh.SubMeshes[s], static_cast<uint32_t>(s), where, upStart, downStart, near, banded);
        sorted[s] = {offset, {static_cast<uint32_t>(toUp - upStart), static_cast<uint32_t>(toDown - downStart)},
                     near.size() - nearBefore};
    }
    for (size_t h = 0; h < 2; ++h) {
        HullBuilder& hull = h == 0 ? upper : lower;
        scratch.Filled[h].resize(subMeshCount);
        for (size_t s = 0; s < subMeshCount; ++s) {
            const auto& [offset, counts, nearCount] = sorted[s];
            size_t room = 6 * nearCount + (s == capIndex ? 3 * near.size() : 0);
            auto& out = hull.Out->SubMeshes[s];
            const uint32_t* start = scratch.Whole[h].data() + offset;
            out.reserve(counts[h] + room);
            out.assign(start, start + counts[h]);
            out.resize(counts[h] + 6 * nearCount);
            scratch.Filled[h][s] = counts[h];
        }
    }

    // In-plane axes: the cap is laid out on them, and points near the plane are
    // sorted along a direction between them.
    glm::dvec3 helper = std::abs(n.x) < 0.6 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
    const glm::dvec3 uAxis = glm::normalize(glm::cross(n, helper));
    const glm::dvec3 vAxis = glm::cross(n, uAxis);
    const glm::dvec3 along = 0.8 * uAxis + 0.6 * vAxis;

    // Near the plane: corners welded and judged, the outline's points found and
    // merged into crowds, and the near triangles cut into pieces along it. A
    // guess that the weld is not needed stands when the outline bears it out
    // (its chains break only at seams and close simply, and no points crowd
    // unless the cap is convex, which the guess then fills), else it is done again.
    Outline outline(scratch);
    auto& loops = scratch.Loops;
    loops.clear();
    auto& cap = scratch.Cap;
    cap.clear();
    // The outline laid into the plane (u, v, normal right-handed, so the upper
    // hull's open edges run counter-clockwise around the section), for the cap.
    // Its points, kept in single precision, are known to within the weld radius,
    // and the cap's fill is told so.
    auto& flat = scratch.Flat;
    auto layFlat = [&] {
        const size_t pointCount = outline.Points.size();
        flat.resize(pointCount);
        for (size_t i = 0; i < pointCount; ++i) {
            glm::dvec3 d = glm::dvec3(outline.Points[i]) - origin;
            flat[i] = {glm::dot(d, uAxis), glm::dot(d, vAxis)};
        }
    };
    bool guessHolds = false, capFilled = false;
    // Loops followed edge by edge pass each point once; those walked round
    // touching pieces may come back to one.
    bool loopsOnce = true;
    if (!banded) {
        AddGuessedPieces(mesh, distance, outline, upper, lower, scratch);
        guessHolds = ChainGuessedOutline(positions, weldRadius, along, outline, loops, scratch);
        if (guessHolds) {
            layFlat();
            capFilled = loops.size() == 1 && PolygonTriangulator::FillConvex(flat, loops[0], cap, weldRadius);
            guessHolds = capFilled || NoCrowds(outline, weldRadius, along, scratch);
        }
        if (!guessHolds) {
            loops.clear();
            Restart(outline, scratch);
        }
    }
    if (!guessHolds) {
        Weld(positions, distance, onPlane, weldRadius, along, scratch);
        AddPieces<false>(mesh, distance, n, outline, upper, lower, scratch);
        outline.Resolve(weldRadius, along);
    }
    if (outline.Merged) {
        Reposition(outline, scratch);
        AddPieces<true>(mesh, distance, n, outline, upper, lower, scratch);
    }
    PlaceCrossings(mesh, outline, upper, lower, scratch);
    for (auto* hull : {&upper, &lower})
        for (size_t s = 0; s < subMeshCount; ++s)
            hull->Out->SubMeshes[s].resize(scratch.Filled[hull == &upper ? 0 : 1][s]);
    if (outline.Merged) RemoveFolds(scratch.Pieces, *upper.Out, *lower.Out);
    if (upper.Out->TriangleCount() == 0 || lower.Out->TriangleCount() == 0) return std::nullopt;

    // The cap's loops, unless the guess has chained them, and its triangles,
    // unless the guess has filled them too.
    if (!guessHolds) {
        layFlat();
        const size_t pointCount = outline.Points.size();
        if (!SimpleLoops(outline.Edges, pointCount, loops, scratch)) {
            OpenEdges(outline.Edges, pointCount, scratch);
            loops = Loops(flat, scratch);
            loopsOnce = false;
        }
    }
    if (!capFilled) cap = PolygonTriangulator::Triangulate(flat, loops, weldRadius);

    AddCap(cap, loops, loopsOnce, outline.Points, flat, Vec3(n), region, capIndex, upper, lower, scratch);
    return SlicedHull{upper.Finish(), lower.Finish()};
}

}  // namespace Engine::MeshSlicer
