#include "engine/mesh/MeshSlicer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/PolygonTriangulator.h"
#include "engine/render/Renderer.h"

namespace Engine::MeshSlicer {
namespace {

constexpr uint32_t c_none = std::numeric_limits<uint32_t>::max();

uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// Open addressing for the few hundred keys a slice looks up near the plane: one
// array, not an allocation per entry, which would cost more than the rest of a
// small slice. It outlives a slice and forgets only the slots that slice used,
// so a small slice neither allocates nor clears a table. Keys are below 2^64 - 1.
class FlatMap {
public:
    /// Forgets every key; the room stays.
    void Clear() {
        for (uint32_t i : _used) _keys[i] = c_empty;
        _used.clear();
    }
    /// Makes room for `expected` keys at once, while still empty.
    void Reserve(size_t expected) {
        if (_used.empty() && expected * 2 > _keys.size()) Reset(expected);
    }

    /// The value under `key`, set to `value` first if the key is new. The
    /// reference holds until the next insertion.
    std::pair<uint32_t&, bool> TryEmplace(uint64_t key, uint32_t value) {
        if ((_used.size() + 1) * 2 > _keys.size()) Grow();
        for (size_t i = Slot(key);; i = (i + 1) & _mask) {
            if (_keys[i] == key) return {_values[i], false};
            if (_keys[i] == c_empty) {
                _keys[i] = key;
                _values[i] = value;
                _used.push_back(static_cast<uint32_t>(i));
                return {_values[i], true};
            }
        }
    }
    /// The value under `key`, or c_none.
    uint32_t Find(uint64_t key) const {
        if (_keys.empty()) return c_none;
        for (size_t i = Slot(key);; i = (i + 1) & _mask) {
            if (_keys[i] == key) return _values[i];
            if (_keys[i] == c_empty) return c_none;
        }
    }

private:
    static constexpr uint64_t c_empty = ~uint64_t{0};

    void Reset(size_t expected) {
        size_t capacity = 64;
        while (capacity < expected * 2) capacity <<= 1;
        _keys.assign(capacity, c_empty);
        _values.assign(capacity, 0);
        _mask = capacity - 1;
        _used.clear();
        _used.reserve(capacity / 2);
    }
    void Grow() {
        std::vector<uint64_t> keys = std::move(_keys);
        std::vector<uint32_t> values = std::move(_values);
        Reset(std::max<size_t>(keys.size(), 32));
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != c_empty) TryEmplace(keys[i], values[i]);
    }
    size_t Slot(uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        return static_cast<size_t>(key) & _mask;
    }

    std::vector<uint64_t> _keys;
    std::vector<uint32_t> _values;
    std::vector<uint32_t> _used;  ///< the slots holding a key
    size_t _mask = 0;
};

// A grid of cells twice the weld radius across: the points within the radius of
// a point lie in the 2 x 2 x 2 cells nearest to it.
class CellGrid {
public:
    explicit CellGrid(double radius) : _inverse(0.5 / radius) {}

    uint64_t Home(const glm::dvec3& p) const { return Key(glm::floor(p * _inverse)); }
    /// The cells to search around `p`, the one holding it first.
    std::array<uint64_t, 8> Around(const glm::dvec3& p) const {
        glm::dvec3 at = p * _inverse, cell = glm::floor(at);
        glm::dvec3 step(at.x - cell.x < 0.5 ? -1 : 1, at.y - cell.y < 0.5 ? -1 : 1, at.z - cell.z < 0.5 ? -1 : 1);
        std::array<uint64_t, 8> keys;
        for (int k = 0; k < 8; ++k)
            keys[k] = Key(cell + glm::dvec3(k & 1 ? step.x : 0, k & 2 ? step.y : 0, k & 4 ? step.z : 0));
        return keys;
    }

private:
    static uint64_t Key(const glm::dvec3& cell) {
        auto part = [](double v) { return static_cast<uint64_t>(static_cast<int64_t>(v) + (int64_t{1} << 20)) & 0x1fffffu; };
        return part(cell.x) << 42 | part(cell.y) << 21 | part(cell.z);
    }

    double _inverse;
};

// A corner of a piece of a split triangle: a corner of the source (A == B) or the
// point a share T of the way from source corner A to B. Corners on the plane
// carry the id of their point of the cut's outline.
struct Corner {
    uint32_t A, B;
    float T;
    Vec3 Position;
    uint32_t Cap;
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

struct NearTriangle {
    uint32_t SubMesh;
    uint32_t First;  ///< offset of its first index in the sub-mesh
};

// What a slice needs besides its two hulls, kept by each thread from one slice
// to the next: a slice of a small mesh would otherwise spend more on allocating
// and clearing its tables than on cutting. The per-vertex tables below hold
// c_none outside a slice; a slice sets them only for the vertices near the
// plane, lists those in `Touched` and puts them back when it ends.
struct Scratch {
    std::vector<float> Distance;
    std::vector<int8_t> Settled;  ///< 1 or -1 clearly on a side, 0 near the plane
    std::vector<int8_t> Side;     ///< the side after welding, for corners of near triangles
    std::vector<uint32_t> Slot;   ///< a settled vertex's place in its hull
    /// The settled vertices of each hull as runs of consecutive ones (first, count),
    /// so that they go over in bulk copies.
    std::vector<std::pair<uint32_t, uint32_t>> UpperRuns, LowerRuns;
    std::vector<NearTriangle> Near;
    std::vector<Piece> Pieces;

    std::vector<uint32_t> Rep;        ///< welded vertex -> its representative
    std::vector<uint32_t> NextRep;    ///< representative -> the next one in its weld cell
    std::vector<uint32_t> UpperLate;  ///< near vertex -> its copy in the upper hull
    std::vector<uint32_t> LowerLate;
    std::vector<uint32_t> Touched;

    FlatMap UpperEdges, LowerEdges;  ///< source edge -> its new corner in the hull
    FlatMap WeldCells;               ///< weld cell -> a representative in it
    FlatMap PointIds;                ///< what made an outline point -> the point
    FlatMap PointCells;              ///< weld cell -> the last outline point put in it
    std::vector<Vec3> Points;
    std::vector<uint32_t> NextInCell;
    std::vector<Vec3> Candidates;
    std::vector<uint32_t> Parent, FinalIds;
    std::vector<std::pair<uint32_t, uint32_t>> Edges;

    /// Sizes the per-vertex tables for a mesh of `vertices` vertices.
    void Begin(size_t vertices) {
        Distance.resize(vertices);
        Settled.resize(vertices);
        Side.resize(vertices);
        Slot.resize(vertices);
        for (auto* table : {&Rep, &NextRep, &UpperLate, &LowerLate})
            if (table->size() < vertices) table->resize(vertices, c_none);
    }
    /// Back to the state between slices, keeping the room.
    void End() {
        for (uint32_t v : Touched) Rep[v] = NextRep[v] = UpperLate[v] = LowerLate[v] = c_none;
        Touched.clear();
        UpperRuns.clear();
        LowerRuns.clear();
        Near.clear();
        Pieces.clear();
        for (FlatMap* map : {&UpperEdges, &LowerEdges, &WeldCells, &PointIds, &PointCells}) map->Clear();
        Points.clear();
        NextInCell.clear();
        Candidates.clear();
        Parent.clear();
        FinalIds.clear();
        Edges.clear();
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

// One hull's arrays as they fill. The vertices settled on its side before any
// welding are copied in one go, in order, at the places `slot` gives; the few
// near the plane are copied when a triangle first uses them.
class HullBuilder {
    const Mesh& _source;
    const std::vector<int8_t>& _settled;
    const std::vector<uint32_t>& _slot;
    int8_t _which;
    std::vector<uint32_t>& _late;  ///< source vertex -> hull vertex, for those copied on first use
    FlatMap& _edgePoints;

public:
    HullBuilder(const Mesh& source, size_t subMeshes, const Scratch& scratch, int8_t which, size_t nearTriangles,
                std::vector<uint32_t>& late, FlatMap& edgePoints)
        : _source(source), _settled(scratch.Settled), _slot(scratch.Slot), _which(which), _late(late),
          _edgePoints(edgePoints) {
        Out = std::make_unique<Mesh>();
        Out->Name = source.Name;
        Out->SubMeshes.resize(subMeshes);
        const auto& runs = which > 0 ? scratch.UpperRuns : scratch.LowerRuns;
        size_t count = 0;
        for (auto& run : runs) count += run.second;
        // Room for the new corners too, so that they do not move the arrays: a
        // near triangle brings at most three of its own corners, two crossings and
        // two cap corners.
        size_t room = count + 7 * nearTriangles + 8;
        auto gather = [&](auto& out, const auto& in) {
            if (in.empty()) return;
            out.reserve(room);
            out.resize(count);
            auto* to = out.data();
            for (auto [first, length] : runs) {
                std::copy_n(in.data() + first, length, to);
                to += length;
            }
        };
        gather(Out->Positions, _source.Positions);
        gather(Out->Normals, _source.Normals);
        gather(Out->Uv, _source.Uv);
        gather(Out->Uv2, _source.Uv2);
    }

    bool HasNormals() const { return !_source.Normals.empty(); }
    bool HasUv() const { return !_source.Uv.empty(); }
    bool HasUv2() const { return !_source.Uv2.empty(); }

    uint32_t Vertex(uint32_t v) {
        if (_settled[v] == _which) return _slot[v];
        // Only near vertices get here, and each of those is listed as touched.
        if (_late[v] != c_none) return _late[v];
        auto index = static_cast<uint32_t>(Out->Positions.size());
        _late[v] = index;
        Out->Positions.push_back(_source.Positions[v]);
        if (HasNormals()) Out->Normals.push_back(_source.Normals[v]);
        if (HasUv()) Out->Uv.push_back(_source.Uv[v]);
        if (HasUv2()) Out->Uv2.push_back(_source.Uv2[v]);
        return index;
    }

    // A new corner on the source edge a-b; the triangles on both sides of a smooth
    // edge share it, those of a seam or a crease get one each.
    uint32_t EdgePoint(uint32_t a, uint32_t b, float t, const Vec3& position) {
        uint64_t key = a < b ? PairKey(a, b) : PairKey(b, a);
        auto index = static_cast<uint32_t>(Out->Positions.size());
        auto [known, added] = _edgePoints.TryEmplace(key, index);
        if (!added) return known;
        Out->Positions.push_back(position);
        if (HasNormals()) {
            Vec3 n = glm::mix(_source.Normals[a], _source.Normals[b], t);
            float len = glm::length(n);
            Out->Normals.push_back(len > 0 ? n / len : _source.Normals[a]);
        }
        if (HasUv()) Out->Uv.push_back(glm::mix(_source.Uv[a], _source.Uv[b], t));
        if (HasUv2()) Out->Uv2.push_back(glm::mix(_source.Uv2[a], _source.Uv2[b], t));
        return index;
    }

    uint32_t CapVertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
        auto index = static_cast<uint32_t>(Out->Positions.size());
        Out->Positions.push_back(position);
        if (HasNormals()) Out->Normals.push_back(normal);
        if (HasUv()) Out->Uv.push_back(uv);
        if (HasUv2()) Out->Uv2.push_back(uv);
        return index;
    }

    /// Room for the new corners of `triangles` split triangles.
    void Expect(size_t triangles) { _edgePoints.Reserve(2 * triangles); }

    uint32_t Index(const Corner& c) { return c.A == c.B ? Vertex(c.A) : EdgePoint(c.A, c.B, c.T, c.Position); }

    void Add(size_t subMesh, const Corner& a, const Corner& b, const Corner& c) {
        auto& list = Out->SubMeshes[subMesh];
        uint32_t ia = Index(a), ib = Index(b), ic = Index(c);
        list.push_back(ia);
        list.push_back(ib);
        list.push_back(ic);
    }

    std::unique_ptr<Mesh> Out;
};

// Groups positions within `radius` of each other under one representative, so
// that the copies of a seam vertex are judged and cut as one point. Only the few
// vertices near the plane go through it.
class Welder {
public:
    Welder(const std::vector<Vec3>& positions, double radius, Scratch& scratch)
        : _positions(positions), _radius(radius), _grid(radius), _cells(scratch.WeldCells), _next(scratch.NextRep),
          _rep(scratch.Rep), _touched(scratch.Touched) {}

    /// The representative of a welded vertex, or c_none.
    uint32_t Rep(uint32_t v) const { return _rep[v]; }
    /// The representative of `v`, choosing one if `v` has none yet.
    uint32_t Weld(uint32_t v) {
        if (_rep[v] != c_none) return _rep[v];
        _touched.push_back(v);
        glm::dvec3 p(_positions[v]);
        for (uint64_t cell : _grid.Around(p))
            for (uint32_t r = _cells.Find(cell); r != c_none; r = _next[r])
                if (glm::distance(glm::dvec3(_positions[r]), p) <= _radius) return _rep[v] = r;
        _rep[v] = v;
        auto [head, fresh] = _cells.TryEmplace(_grid.Home(p), v);
        if (!fresh) {
            _next[v] = head;
            head = v;
        }
        return v;
    }

private:
    const std::vector<Vec3>& _positions;
    double _radius;
    CellGrid _grid;
    FlatMap& _cells;
    std::vector<uint32_t>& _next;
    std::vector<uint32_t>& _rep;
    std::vector<uint32_t>& _touched;
};

// The cut's outline: points on the plane keyed by what made them (a corner on
// the plane, or the crossing of an edge), and the upper hull's open edges
// between them. Points closer than the weld radius become one: after many cuts
// the plane can cross a crowd of thin faces, whose crossings then round to
// nearly the same place. The pieces between two such points have no area and
// are left out, which keeps the hull closed since their neighbours now meet.
//
// Every point is registered before any is used, and a crowd becomes one point
// as a whole (any two within the radius join, and so do their partners): taken
// one by one, a crossing between two points just too far apart to be one would
// join either, and two crossings a hair apart could join different ones, which
// folds the pieces between them.
class Outline {
public:
    Outline(double radius, Scratch& scratch)
        : Points(scratch.Points), Edges(scratch.Edges), _radius(radius), _grid(radius), _ids(scratch.PointIds),
          _cells(scratch.PointCells), _nextInCell(scratch.NextInCell), _candidates(scratch.Candidates),
          _parent(scratch.Parent), _final(scratch.FinalIds) {}

    /// Makes the point of `key` known, before `Resolve`; `position()` gives its
    /// place, asked for only the first time the key comes.
    template <class Position>
    void Register(uint64_t key, Position&& position) {
        auto next = static_cast<uint32_t>(_candidates.size());
        if (!_ids.TryEmplace(key, next).second) return;
        _candidates.push_back(position());
        _parent.push_back(next);
        glm::dvec3 p(_candidates.back());
        for (uint64_t cell : _grid.Around(p))
            for (uint32_t c = _cells.Find(cell); c != c_none; c = _nextInCell[c])
                if (glm::distance(glm::dvec3(_candidates[c]), p) <= _radius) Join(c, next);
        auto [head, fresh] = _cells.TryEmplace(_grid.Home(p), next);
        _nextInCell.push_back(fresh ? c_none : head);
        head = next;
    }

    /// Gives each crowd one point, at the first registered of it.
    void Resolve() {
        _final.assign(_candidates.size(), c_none);
        for (uint32_t c = 0; c < _candidates.size(); ++c) {
            uint32_t root = Root(c);
            if (root != c) Merged = true;
            if (_final[root] == c_none) {
                _final[root] = static_cast<uint32_t>(Points.size());
                Points.push_back(_candidates[root]);
            }
            _final[c] = _final[root];
        }
    }

    /// The point of `key`; one never registered gets a point of its own.
    uint32_t Point(uint64_t key, const Vec3& position) {
        uint32_t c = _ids.Find(key);
        if (c != c_none && c < _final.size()) return _final[c];
        Points.push_back(position);
        return static_cast<uint32_t>(Points.size() - 1);
    }

    std::vector<Vec3>& Points;
    std::vector<std::pair<uint32_t, uint32_t>>& Edges;
    bool Merged = false;  ///< two points of different making became one

private:
    uint32_t Root(uint32_t c) {
        while (_parent[c] != c) c = _parent[c] = _parent[_parent[c]];
        return c;
    }
    // The earlier point leads, so that a crowd is placed where its first point is.
    void Join(uint32_t a, uint32_t b) {
        a = Root(a);
        b = Root(b);
        if (a != b) _parent[std::max(a, b)] = std::min(a, b);
    }

    double _radius;
    CellGrid _grid;
    FlatMap& _ids;                       ///< key -> its registered point
    FlatMap& _cells;                     ///< cell -> the last point registered in it
    std::vector<uint32_t>& _nextInCell;  ///< point -> the one registered in its cell before it
    std::vector<Vec3>& _candidates;      ///< the registered points
    std::vector<uint32_t>& _parent;      ///< registered point -> one of its crowd registered before it
    std::vector<uint32_t>& _final;       ///< registered point -> its point of the outline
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
// the plane next to another) cancel out. They bound the cut counter-clockwise
// seen from the normal's side.
std::vector<std::pair<uint32_t, uint32_t>> OpenEdges(std::vector<std::pair<uint32_t, uint32_t>> edges) {
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<uint32_t, uint32_t>> open;
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) ++j;
        auto back = std::equal_range(edges.begin(), edges.end(), std::make_pair(edges[i].second, edges[i].first));
        for (auto k = static_cast<std::ptrdiff_t>(j - i) - (back.second - back.first); k > 0; --k) open.push_back(edges[i]);
        i = j;
    }
    return open;
}

// Chains the open edges into closed loops. Where loops touch at a point (two
// pieces of the section meeting at a corner) the walk takes the sharpest left
// turn, which keeps each loop around one piece. A chain that does not close is
// dropped.
std::vector<std::vector<uint32_t>> Loops(const std::vector<std::pair<uint32_t, uint32_t>>& edges,
                                         const std::vector<glm::dvec2>& points) {
    std::vector<uint32_t> first(points.size() + 1, 0);
    for (auto& e : edges) ++first[e.first + 1];
    for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    std::vector<char> used(edges.size(), 0);  // edges are sorted by start, so first[] indexes them

    std::vector<std::vector<uint32_t>> loops;
    for (size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        std::vector<uint32_t> loop;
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
        if (closed && loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

}  // namespace

std::optional<SlicedHull> Slice(const Mesh& mesh, const Vec3& point, const Vec3& normal, const TextureRegion& region,
                                int capSubMesh) {
    glm::dvec3 n(normal);
    double length = glm::length(n);
    if (!(length > 0) || !std::isfinite(length) || mesh.TriangleCount() == 0 || !mesh.IsValid()) return std::nullopt;
    n /= length;
    const glm::dvec3 origin(point);
    const auto& positions = mesh.Positions;
    const size_t vertexCount = positions.size();

    ScratchLease lease;
    Scratch& scratch = *lease;
    scratch.Begin(vertexCount);

    // Signed distances; the mesh's bounds for the plane tolerance, and its largest
    // coordinate for the weld radius, since rounding grows with the coordinates.
    float* distance = scratch.Distance.data();
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    Vec3 least(std::numeric_limits<float>::infinity()), most(-std::numeric_limits<float>::infinity());
    bool finite = true;  // a position or plane point that is not would poison every look-up below
    for (size_t v = 0; v < vertexCount; ++v) {
        const Vec3& p = positions[v];
        double d = glm::dot(glm::dvec3(p) - origin, n);
        finite &= std::isfinite(d);
        distance[v] = static_cast<float>(d);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
        least = glm::min(least, p);
        most = glm::max(most, p);
    }
    glm::dvec3 magnitude = glm::max(glm::abs(glm::dvec3(least)), glm::abs(glm::dvec3(most)));
    const double weldRadius = c_weldShare * std::max({magnitude.x, magnitude.y, magnitude.z});
    const double onPlane = std::max(c_planeShare * glm::length(glm::dvec3(most) - glm::dvec3(least)), 4 * weldRadius);
    if (!finite || !(weldRadius > 0) || !std::isfinite(onPlane) || highest <= onPlane || lowest >= -onPlane) return std::nullopt;

    // Corners clearly on one side are settled now. Those in the band around the
    // plane (wide enough that all copies of one point fall in it together) are
    // judged after welding, by their representative.
    const float band = static_cast<float>(onPlane + 2 * weldRadius);
    int8_t* settled = scratch.Settled.data();
    int8_t* side = scratch.Side.data();
    uint32_t* slot = scratch.Slot.data();
    uint32_t settledAbove = 0, settledBelow = 0;
    int8_t previous = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
        float d = distance[v];
        int8_t s = d > band ? 1 : (d < -band ? -1 : 0);
        settled[v] = side[v] = s;
        slot[v] = s > 0 ? settledAbove : (s < 0 ? settledBelow : c_none);
        settledAbove += s > 0;
        settledBelow += s < 0;
        if (s != 0) {
            auto& runs = s > 0 ? scratch.UpperRuns : scratch.LowerRuns;
            if (s == previous) ++runs.back().second;
            else runs.emplace_back(static_cast<uint32_t>(v), 1);
        }
        previous = s;
    }

    // Triangles with every corner settled on one side go over as they are,
    // counted first so that each hull's lists take just the room they need.
    std::array<size_t, 64> fewCounts{};
    std::vector<size_t> manyCounts;
    size_t* upCount = fewCounts.data();
    if (2 * mesh.SubMeshes.size() > fewCounts.size()) {
        manyCounts.assign(2 * mesh.SubMeshes.size(), 0);
        upCount = manyCounts.data();
    }
    size_t* downCount = upCount + mesh.SubMeshes.size();
    size_t nearCount = 0;
    for (size_t s = 0; s < mesh.SubMeshes.size(); ++s) {
        const auto& list = mesh.SubMeshes[s];
        const uint32_t* idx = list.data();
        size_t ups = 0, downs = 0;  // locals: the byte-sized sides may alias anything
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            int sum = settled[idx[t]] + settled[idx[t + 1]] + settled[idx[t + 2]];
            ups += sum == 3;
            downs += sum == -3;
        }
        upCount[s] = ups;
        downCount[s] = downs;
        nearCount += list.size() / 3 - ups - downs;
    }

    size_t capIndex = static_cast<size_t>(std::max(capSubMesh, 0));
    size_t subMeshCount = std::max(mesh.SubMeshes.size(), capIndex + 1);
    HullBuilder upper(mesh, subMeshCount, scratch, 1, nearCount, scratch.UpperLate, scratch.UpperEdges);
    HullBuilder lower(mesh, subMeshCount, scratch, -1, nearCount, scratch.LowerLate, scratch.LowerEdges);
    auto& near = scratch.Near;
    near.reserve(nearCount);
    for (size_t s = 0; s < mesh.SubMeshes.size(); ++s) {
        const auto& list = mesh.SubMeshes[s];
        const uint32_t* idx = list.data();
        auto& up = upper.Out->SubMeshes[s];
        auto& down = lower.Out->SubMeshes[s];
        // Whole triangles, and the pieces of 3 near ones on average. The whole ones
        // are written through a pointer into room already there.
        up.reserve(3 * upCount[s] + 9 * nearCount);
        down.reserve(3 * downCount[s] + 9 * nearCount);
        up.resize(3 * upCount[s]);
        down.resize(3 * downCount[s]);
        uint32_t* toUp = up.data();
        uint32_t* toDown = down.data();
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
            int sum = settled[a] + settled[b] + settled[c];
            if (sum == 3) {
                toUp[0] = slot[a];
                toUp[1] = slot[b];
                toUp[2] = slot[c];
                toUp += 3;
            } else if (sum == -3) {
                toDown[0] = slot[a];
                toDown[1] = slot[b];
                toDown[2] = slot[c];
                toDown += 3;
            } else {
                near.push_back({static_cast<uint32_t>(s), static_cast<uint32_t>(t)});
            }
        }
    }

    // Near the plane, corners are judged by their welded representative.
    Welder welder(positions, weldRadius, scratch);
    upper.Expect(near.size());
    lower.Expect(near.size());
    scratch.WeldCells.Reserve(2 * near.size());
    for (auto& tri : near)
        for (int k = 0; k < 3; ++k) {
            uint32_t v = mesh.SubMeshes[tri.SubMesh][tri.First + k];
            if (welder.Rep(v) != c_none) continue;
            double d = distance[welder.Weld(v)];
            side[v] = d > onPlane ? 1 : (d < -onPlane ? -1 : 0);
        }

    Outline outline(weldRadius, scratch);
    scratch.PointIds.Reserve(2 * near.size());
    scratch.PointCells.Reserve(2 * near.size());
    auto onPlaneCorner = [&](uint32_t v) {
        uint32_t rep = welder.Rep(v);
        return Corner{v, v, 0, positions[v], outline.Point(PairKey(rep, rep), positions[rep])};
    };
    auto plainCorner = [&](uint32_t v) {
        return side[v] == 0 ? onPlaneCorner(v) : Corner{v, v, 0, positions[v], c_none};
    };
    // The point where the plane crosses edge a-b, worked out from the edge's
    // representatives in a fixed order so that every triangle on the edge gets
    // the very same position.
    struct Crossing {
        uint64_t Key;
        Vec3 Position;
        float Share;  ///< of the way from a to b
    };
    auto crossingOf = [&](uint32_t a, uint32_t b) {
        uint32_t ra = welder.Rep(a), rb = welder.Rep(b);
        uint32_t lo = std::min(ra, rb), hi = std::max(ra, rb);
        double t = static_cast<double>(distance[lo]) / (static_cast<double>(distance[lo]) - distance[hi]);
        glm::dvec3 p = glm::dvec3(positions[lo]) + (glm::dvec3(positions[hi]) - glm::dvec3(positions[lo])) * t;
        return Crossing{PairKey(lo, hi), Vec3(p), static_cast<float>(lo == ra ? t : 1 - t)};
    };
    auto crossing = [&](uint32_t a, uint32_t b) {
        Crossing x = crossingOf(a, b);
        uint32_t cap = outline.Point(x.Key, x.Position);
        return Corner{a, b, x.Share, outline.Points[cap], cap};
    };
    // Every point the pieces below will ask for: the corners on the plane and the
    // crossings of the edges whose ends lie on opposite sides.
    for (auto& tri : near) {
        const uint32_t* v = &mesh.SubMeshes[tri.SubMesh][tri.First];
        uint32_t r[3] = {welder.Rep(v[0]), welder.Rep(v[1]), welder.Rep(v[2])};
        if (r[0] == r[1] || r[1] == r[2] || r[2] == r[0]) continue;
        for (int k = 0; k < 3; ++k) {
            uint32_t here = v[k], there = v[(k + 1) % 3];
            if (side[here] == 0) outline.Register(PairKey(r[k], r[k]), [&] { return positions[r[k]]; });
            if (side[here] * side[there] < 0) {
                uint32_t lo = std::min(r[k], r[(k + 1) % 3]), hi = std::max(r[k], r[(k + 1) % 3]);
                outline.Register(PairKey(lo, hi), [&] { return crossingOf(here, there).Position; });
            }
        }
    }
    outline.Resolve();
    auto addUpper = [&](size_t s, const Corner& a, const Corner& b, const Corner& c) {
        upper.Add(s, a, b, c);
        const Corner* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            uint32_t from = corners[k]->Cap, to = corners[(k + 1) % 3]->Cap;
            if (from != c_none && to != c_none && from != to) outline.Edges.emplace_back(from, to);
        }
    };
    auto pointOf = [&](const Corner& c) {
        return c.Cap != c_none ? (uint64_t{1} << 32) + c.Cap : static_cast<uint64_t>(welder.Rep(c.A));
    };
    // Pieces are kept for the fold check only when the outline merged points,
    // which is the only way a fold comes about.
    auto& pieces = scratch.Pieces;
    auto add = [&](bool toUpper, size_t s, const Corner& a, const Corner& b, const Corner& c) {
        auto same = [](const Corner& x, const Corner& y) { return x.Cap != c_none && x.Cap == y.Cap; };
        if (same(a, b) || same(b, c) || same(c, a)) return;
        if (outline.Merged) {
            std::array<uint64_t, 3> p{pointOf(a), pointOf(b), pointOf(c)};
            std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
            bool reversed = p[2] < p[1];
            if (reversed) std::swap(p[1], p[2]);
            auto& list = (toUpper ? upper : lower).Out->SubMeshes[s];
            pieces.push_back({p, reversed, toUpper, static_cast<uint32_t>(s), static_cast<uint32_t>(list.size())});
        }
        if (toUpper) addUpper(s, a, b, c);
        else lower.Add(s, a, b, c);
    };

    for (auto& tri : near) {
        const uint32_t* idx = &mesh.SubMeshes[tri.SubMesh][tri.First];
        uint32_t v[3] = {idx[0], idx[1], idx[2]};
        uint32_t r0 = welder.Rep(v[0]), r1 = welder.Rep(v[1]), r2 = welder.Rep(v[2]);
        // Narrower than the weld radius: its neighbours close over it.
        if (r0 == r1 || r1 == r2 || r2 == r0) continue;
        int c[3] = {side[v[0]], side[v[1]], side[v[2]]};
        int above = (c[0] > 0) + (c[1] > 0) + (c[2] > 0);
        int below = (c[0] < 0) + (c[1] < 0) + (c[2] < 0);
        size_t s = tri.SubMesh;

        if (above == 0 || below == 0) {
            bool toUpper = above > 0;
            if (above == 0 && below == 0) {
                // Lying in the plane: it bounds the solid on the side its back faces.
                glm::dvec3 p0(positions[v[0]]), p1(positions[v[1]]), p2(positions[v[2]]);
                toUpper = glm::dot(glm::cross(p1 - p0, p2 - p0), n) < 0;
            }
            add(toUpper, s, plainCorner(v[0]), plainCorner(v[1]), plainCorner(v[2]));
            continue;
        }
        if (above + below == 2) {
            // One corner on the plane: two pieces, one each side.
            int z = c[0] == 0 ? 0 : (c[1] == 0 ? 1 : 2);
            uint32_t vz = v[z], va = v[(z + 1) % 3], vb = v[(z + 2) % 3];
            Corner cz = onPlaneCorner(vz), ca = plainCorner(va), cb = plainCorner(vb), cp = crossing(va, vb);
            add(side[va] > 0, s, cz, ca, cp);
            add(side[vb] > 0, s, cz, cp, cb);
            continue;
        }
        // One corner alone on its side: a triangle there, a quad on the other.
        int lone = c[0] == c[1] ? 2 : (c[0] == c[2] ? 1 : 0);
        uint32_t vl = v[lone], va = v[(lone + 1) % 3], vb = v[(lone + 2) % 3];
        Corner cl = plainCorner(vl), ca = plainCorner(va), cb = plainCorner(vb);
        Corner cp = crossing(vl, va), cq = crossing(vl, vb);
        bool loneUpper = side[vl] > 0;
        add(loneUpper, s, cl, cp, cq);
        // The quad p, a, b, q is convex; split it along its shorter diagonal.
        float pb = glm::distance(cp.Position, cb.Position), aq = glm::distance(ca.Position, cq.Position);
        if (pb <= aq) {
            add(!loneUpper, s, cp, ca, cb);
            add(!loneUpper, s, cp, cb, cq);
        } else {
            add(!loneUpper, s, cp, ca, cq);
            add(!loneUpper, s, cq, ca, cb);
        }
    }
    if (outline.Merged) RemoveFolds(pieces, *upper.Out, *lower.Out);
    if (upper.Out->TriangleCount() == 0 || lower.Out->TriangleCount() == 0) return std::nullopt;

    // The cap: the outline laid into the plane (u, v, normal right-handed, so the
    // upper hull's open edges run counter-clockwise around the section) and filled.
    glm::dvec3 helper = std::abs(n.x) < 0.6 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
    glm::dvec3 uAxis = glm::normalize(glm::cross(n, helper));
    glm::dvec3 vAxis = glm::cross(n, uAxis);
    std::vector<glm::dvec2> flat(outline.Points.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        glm::dvec3 d = glm::dvec3(outline.Points[i]) - origin;
        flat[i] = {glm::dot(d, uAxis), glm::dot(d, vAxis)};
    }
    std::vector<uint32_t> cap = PolygonTriangulator::Triangulate(flat, Loops(OpenEdges(outline.Edges), flat));

    glm::dvec2 lo(std::numeric_limits<double>::infinity()), hi(-std::numeric_limits<double>::infinity());
    for (uint32_t i : cap) {
        lo = glm::min(lo, flat[i]);
        hi = glm::max(hi, flat[i]);
    }
    double span = std::max(hi.x - lo.x, hi.y - lo.y);
    std::vector<uint32_t> upperCap(outline.Points.size(), c_none), lowerCap(outline.Points.size(), c_none);
    const Vec3 up(n);
    auto capVertex = [&](uint32_t i, HullBuilder& hull, std::vector<uint32_t>& made, const Vec3& facing) {
        if (made[i] == c_none) {
            glm::dvec2 share = span > 0 ? (flat[i] - lo) / span : glm::dvec2(0);
            made[i] = hull.CapVertex(outline.Points[i], facing, region.Start + region.Size * Vec2(share));
        }
        return made[i];
    };
    auto& upperList = upper.Out->SubMeshes[capIndex];
    auto& lowerList = lower.Out->SubMeshes[capIndex];
    for (size_t t = 0; t + 2 < cap.size(); t += 3) {
        uint32_t a = cap[t], b = cap[t + 1], c = cap[t + 2];
        lowerList.insert(lowerList.end(), {capVertex(a, lower, lowerCap, up), capVertex(b, lower, lowerCap, up),
                                           capVertex(c, lower, lowerCap, up)});
        upperList.insert(upperList.end(), {capVertex(a, upper, upperCap, -up), capVertex(c, upper, upperCap, -up),
                                           capVertex(b, upper, upperCap, -up)});
    }
    return SlicedHull{std::move(upper.Out), std::move(lower.Out)};
}

std::optional<SlicedHull> SliceObject(const GameObject& object, const Vec3& worldPoint, const Vec3& worldNormal,
                                      const Material* capMaterial) {
    auto* filter = object.GetComponent<MeshFilter>();
    auto* renderer = object.GetComponent<Renderer>();
    if (!filter || !renderer) return std::nullopt;
    std::shared_ptr<const Mesh> mesh = filter->SharedMesh();
    if (!mesh) return std::nullopt;
    // A plane n.(x - p) = 0 in world space is (M^T n).(x' - p') = 0 in local space.
    const Mat4& toWorld = object.GetTransform().LocalToWorld();
    Vec3 point = Vec3(glm::inverse(toWorld) * Vec4(worldPoint, 1));
    Vec3 normal = glm::transpose(glm::mat3(toWorld)) * worldNormal;
    int capSubMesh = 0;
    if (capMaterial && capMaterial != renderer->DrawnMaterial()) capSubMesh = static_cast<int>(mesh->SubMeshes.size());
    return Slice(*mesh, point, normal, TextureRegion{}, capSubMesh);
}

}  // namespace Engine::MeshSlicer
