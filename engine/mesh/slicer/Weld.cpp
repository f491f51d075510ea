#include "engine/mesh/slicer/Weld.h"

#include "engine/mesh/slicer/ClosePairs.h"

namespace Engine::MeshSlicer::Detail {
namespace {

// A position's bits spread over a word, for the table of exact copies.
uint32_t HashOf(const Vec3& p) {
    const uint32_t x = BitCast<uint32_t>(p.x), y = BitCast<uint32_t>(p.y), z = BitCast<uint32_t>(p.z);
    return (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u) ^ (z * 0xC2B2AE3Du);
}

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each touched corner's first copy: the first touched corner at bit for bit its
// position (itself for the first), and the list of those firsts, in order met.
void FindFirstCopies(const std::vector<Vec3>& positions, SliceScratch& scratch) {
    const auto& touched = scratch.Touched;
    size_t size = 16;  // a power of two, at least twice as many slots as corners
    while (size < 2 * touched.size()) size *= 2;
    auto& table = scratch.CopyTable;
    table.assign(size, c_none);
    scratch.FirstCopy.resize(touched.size());
    scratch.Firsts.clear();
    for (uint32_t i = 0; i < touched.size(); ++i) {
        const Vec3& p = positions[touched[i]];
        size_t slot = HashOf(p) & (size - 1);
        while (table[slot] != c_none && !SameBits(positions[touched[table[slot]]], p)) slot = (slot + 1) & (size - 1);
        if (table[slot] == c_none) {
            table[slot] = i;
            scratch.Firsts.push_back(i);
        }
        scratch.FirstCopy[i] = table[slot];
    }
}

// Every touched corner's side by its representative's distance.
void SetSides(const float* distance, double onPlane, SliceScratch& scratch) {
    const uint32_t* rep = scratch.Rep.data();
    int8_t* side = scratch.Side.data();
    for (const uint32_t v : scratch.Touched) {
        const double d = distance[rep[v]];
        side[v] = d > onPlane ? 1 : (d < -onPlane ? -1 : 0);
    }
}

}  // namespace

void WeldCopies(const std::vector<Vec3>& positions, const float* distance, double onPlane, SliceScratch& scratch) {
    uint32_t* rep = scratch.Rep.data();
    auto& touched = scratch.Touched;
    for (auto& tri : scratch.Near)
        for (uint32_t v : tri.V)
            if (rep[v] == c_none) {
                rep[v] = v;
                touched.push_back(v);
            }
    FindFirstCopies(positions, scratch);
    const uint32_t* first = scratch.FirstCopy.data();
    for (size_t i = 0; i < touched.size(); ++i) rep[touched[i]] = touched[first[i]];
    SetSides(distance, onPlane, scratch);
}

// The radius search runs over the first copies alone: a later copy lies where
// its first does, so it has the same neighbours before it and one more, and
// joins what its first joined, or its first. Every copy is then in reach of a
// representative before it, so none is one itself, and the firsts find among
// themselves the representatives they would find among all. Bit-identical
// copies are the usual crowd (a faceted mesh has two to four at every corner
// of a crease), and the search itself then seldom meets more than one in reach.
bool WeldWithin(const std::vector<Vec3>& positions, const float* distance, double onPlane, double weldRadius,
                const glm::dvec3& along, SliceScratch& scratch) {
    uint32_t* rep = scratch.Rep.data();
    const auto& touched = scratch.Touched;
    const auto& firsts = scratch.Firsts;
    ClosePairs(firsts.size(), [&](size_t i) -> const Vec3& { return positions[touched[firsts[i]]]; }, along, weldRadius,
               scratch);
    bool joined = false;
    for (auto [later, earlier] : scratch.Close) {
        uint32_t v = touched[firsts[later]], u = touched[firsts[earlier]];
        if (rep[v] == v && rep[u] == u) {
            rep[v] = u;
            joined = true;
        }
    }
    if (!joined) return false;  // every first its own representative, as WeldCopies left it
    const uint32_t* first = scratch.FirstCopy.data();
    for (size_t i = 0; i < touched.size(); ++i) rep[touched[i]] = rep[touched[first[i]]];
    SetSides(distance, onPlane, scratch);
    return true;
}

}  // namespace Engine::MeshSlicer::Detail
