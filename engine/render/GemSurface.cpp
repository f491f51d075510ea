/*
 * Turns a gem's material and pose into the flat run of floats that its shader's uniforms are
 * filled from. Uniforms declares the names, types and order, Floats adds up their size, and Pack
 * appends the values. Pack has to write exactly what Uniforms lists, in the same order, or every
 * later value lands in the wrong uniform.
 */
#include "engine/render/GemSurface.h"

#include <algorithm>

namespace Engine {

namespace {

/// A plane no point is near: no line.
const Vec4 c_noPlane{0, 0, 0, 1e6f};

void Push(std::vector<float>& out, const Vec4& v) { out.insert(out.end(), {v.x, v.y, v.z, v.w}); }

/// A plane as the shader tests it, moved by `moved`: the unit normal, and its distance from the origin along it.
Vec4 PlaneOf(const Vec3& point, const Vec3& normal, const Mat4& moved) {
    // Normals take the inverse transpose so that they stay square to the plane under uneven scale:
    // stretching x by 2 turns (1, 1, 0) into (0.5, 1, 0) before normalizing, not (2, 1, 0).
    const Vec3 n = glm::normalize(glm::transpose(glm::inverse(glm::mat3(moved))) * normal);
    return {n, glm::dot(n, Vec3(moved * Vec4(point, 1)))};
}

}  // namespace

bool GemSurface::IsUnused(const Vec4& position, const Vec4& normal) {
    // The comparison is exact, so a real plane through the origin facing +Z counts as unused too.
    return Vec3(position) == Vec3(0) && Vec3(normal) == Vec3(0, 0, 1);
}

// One of these properties, or a named normal map, is enough; the values themselves are not looked
// at.
bool GemSurface::CarriesOwn(const Material& m) {
    for (const char* name : {"_Emission", "_LineColor", "_planePositions", "_cutPlanePositions", "_tLineThickness",
                             "_LineThickness"})
        if (m.HasProperty(name)) return true;
    return !m.GetTexture("_NormalMap").empty();
}

std::vector<Gpu::UniformDecl> GemSurface::Uniforms() {
    using Gpu::UniformType;
    return {{"u_toLocal", UniformType::Mat4},  {"u_localCenter", UniformType::Vec4},
            {"u_glow", UniformType::Float},    {"u_polish", UniformType::Float},
            {"u_time", UniformType::Float},    {"u_lineColor", UniformType::Vec4},
            {"u_lineWidths", UniformType::Vec2}, {"u_planeCount", UniformType::Float},
            {"u_designed", UniformType::Vec4, c_maxPlanes}, {"u_live", UniformType::Vec4, c_maxPlanes}};
}

// Array uniforms count once per element, so the size follows c_maxPlanes.
int GemSurface::Floats() {
    int n = 0;
    for (auto& u : Uniforms()) n += Gpu::FloatsOf(u.Type) * u.Count;
    return n;
}

void GemSurface::Pack(const Material& m, const Pose& pose, std::vector<float>& out) {
    const Mat4 toLocal = glm::inverse(pose.Model);
    out.insert(out.end(), &toLocal[0][0], &toLocal[0][0] + 16);
    out.insert(out.end(), {pose.LocalCenter.x, pose.LocalCenter.y, pose.LocalCenter.z, pose.LocalRadius});
    out.push_back(std::max(m.GetFloat("_Emission"), 0.0f));
    out.push_back(pose.Polished ? 1.0f : 0.0f);
    out.push_back(pose.Time);
    const Rgba line = m.HasProperty("_LineColor") ? m.GetColor("_LineColor") : Rgba{1, 0, 0, 1};
    Push(out, Vec4(line.r, line.g, line.b, line.a));

    // The designed planes and the live ones share normals and indices; an entry
    // the game left unused or a marker gone leaves no line of either kind.
    const auto& positions = m.GetVectorArray("_planePositions");
    const auto& normals = m.GetVectorArray("_planeNormals");
    const auto& live = m.GetVectorArray("_cutPlanePositions");
    const float designedWidth = std::max(m.GetFloat("_tLineThickness"), 0.0f);
    const float liveWidth = std::max(m.GetFloat("_LineThickness"), 0.0f);
    std::vector<Vec4> designed, shifted;
    // The shortest of the two arrays and c_maxPlanes sets the limit, so a position without a
    // normal is never read.
    const size_t entries = std::min({positions.size(), normals.size(), size_t(c_maxPlanes)});
    for (size_t i = 0; i < entries; ++i) {
        // The length test keeps a near-zero normal from being normalized in PlaneOf.
        if (IsUnused(positions[i], normals[i]) || glm::length(Vec3(normals[i])) < 1e-6f) continue;
        designed.push_back(PlaneOf(Vec3(positions[i]), Vec3(normals[i]), pose.Moved));
        const bool hasLive = i < live.size() && Vec3(live[i]) != Vec3(0);
        // Pushed even when there is no live plane, so that both lists keep the same index for the
        // same entry. Skipped entries close up: if only entries 0 and 2 are used, they land at 0
        // and 1 and the count is 2.
        shifted.push_back(hasLive ? PlaneOf(Vec3(live[i]), Vec3(normals[i]), pose.Moved) : c_noPlane);
    }
    out.insert(out.end(), {designedWidth, liveWidth, float(designed.size())});
    // Both arrays are filled to c_maxPlanes because the uniforms have a fixed size; the count has
    // to be taken before this.
    designed.resize(c_maxPlanes, c_noPlane);
    shifted.resize(c_maxPlanes, c_noPlane);
    for (auto& p : designed) Push(out, p);
    for (auto& p : shifted) Push(out, p);
}

}  // namespace Engine
