#include "engine/mesh/Mesh.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Engine {

size_t Mesh::TriangleCount() const {
    size_t count = 0;
    for (auto& sub : SubMeshes) count += sub.size() / 3;
    return count;
}

std::vector<uint32_t> Mesh::AllIndices() const {
    std::vector<uint32_t> all;
    for (auto& sub : SubMeshes) all.insert(all.end(), sub.begin(), sub.end());
    return all;
}

std::pair<Vec3, Vec3> Mesh::Bounds() const {
    if (Positions.empty()) return {Vec3(0), Vec3(0)};
    Vec3 lo = Positions[0], hi = Positions[0];
    for (auto& p : Positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

void Mesh::RecalculateNormals() {
    Normals.assign(Positions.size(), Vec3(0));
    for (auto& sub : SubMeshes)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            const Vec3& a = Positions[sub[i]];
            Vec3 n = glm::cross(Positions[sub[i + 1]] - a, Positions[sub[i + 2]] - a);  // length = twice the area
            for (int k = 0; k < 3; ++k) Normals[sub[i + k]] += n;
        }
    for (auto& n : Normals) {
        float len = glm::length(n);
        n = len > 0 ? n / len : Vec3(0, 1, 0);
    }
    MarkChanged();
}

namespace {

// Whether any of the `count` indices from `at` is past `last`: a straight pass in
// 32 bits without an early exit, since every slice asks this of its mesh.
#if VOREL_SLICER_SIMD
// Sixteen at a time in four of GCC's and Clang's vectors (SSE on a desktop, NEON
// on a phone), where the compiler left the plain loop scalar.
bool AnyPast(const uint32_t* at, size_t count, uint32_t last) {
    using Word4 = uint32_t __attribute__((vector_size(16)));
    const Word4 lasts = Word4{} + last;
    Word4 outside[4]{};
    const uint32_t* const end = at + count;
    for (; end - at >= 16; at += 16)
        for (int k = 0; k < 4; ++k) {
            Word4 words;
            std::memcpy(&words, at + 4 * k, sizeof words);
            outside[k] |= words > lasts;
        }
    for (; end - at >= 4; at += 4) {
        Word4 words;
        std::memcpy(&words, at, sizeof words);
        outside[0] |= words > lasts;
    }
    outside[0] |= outside[1] | outside[2] | outside[3];
    unsigned rest = 0;
    for (; at != end; ++at) rest |= *at > last;
    return (outside[0][0] | outside[0][1] | outside[0][2] | outside[0][3] | rest) != 0;
}
#else
// The reference, for every compiler and processor.
bool AnyPast(const uint32_t* at, size_t count, uint32_t last) {
    uint32_t outside = 0;
    for (size_t i = 0; i < count; ++i) outside |= at[i] > last ? 1u : 0u;
    return outside != 0;
}
#endif

}  // namespace

bool Mesh::IsValid() const {
    size_t n = Positions.size();
    auto fits = [n](size_t size) { return size == 0 || size == n; };
    if (!fits(Normals.size()) || !fits(Uv.size()) || !fits(Uv2.size())) return false;
    for (auto& sub : SubMeshes) {
        if (sub.size() % 3 != 0) return false;
        if (sub.empty() || n > std::numeric_limits<uint32_t>::max()) continue;  // every index fits
        if (n == 0) return false;
        if (AnyPast(sub.data(), sub.size(), static_cast<uint32_t>(n - 1))) return false;
    }
    return true;
}

std::unique_ptr<Mesh> Mesh::Clone() const {
    auto copy = std::make_unique<Mesh>();
    copy->Name = Name;
    copy->Positions = Positions;
    copy->Normals = Normals;
    copy->Uv = Uv;
    copy->Uv2 = Uv2;
    copy->SubMeshes = SubMeshes;
    return copy;
}

}  // namespace Engine
