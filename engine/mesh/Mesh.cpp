#include "engine/mesh/Mesh.h"

#include <algorithm>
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
}

bool Mesh::IsValid() const {
    size_t n = Positions.size();
    auto fits = [n](size_t size) { return size == 0 || size == n; };
    if (!fits(Normals.size()) || !fits(Uv.size()) || !fits(Uv2.size())) return false;
    for (auto& sub : SubMeshes) {
        if (sub.size() % 3 != 0) return false;
        if (n > std::numeric_limits<uint32_t>::max()) continue;  // every index fits
        // A straight pass in 32 bits without an early exit, which the compiler
        // can vectorise: every slice asks this of its mesh.
        const auto limit = static_cast<uint32_t>(n);
        unsigned outside = 0;
        for (uint32_t i : sub) outside |= i >= limit;
        if (outside) return false;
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
