#include "engine/mesh/SceneryShapes.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/mesh/FacetBuilder.h"
#include "engine/mesh/MeshOps.h"

namespace Engine::SceneryShapes {
namespace {

constexpr float c_tau = 6.2831853f;

/// `corners` points around Y of `radius` at height `y`, starting at `turn` (share of a full turn).
std::vector<Vec3> Ring(int corners, float radius, float y, float turn = 0) {
    std::vector<Vec3> ring;
    for (int i = 0; i < corners; ++i) {
        const float a = c_tau * (turn + float(i) / float(corners));
        ring.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
    }
    return ring;
}

/// A convex solid between two rings of the same number of corners (either may
/// be a single point): its side faces, and caps where a ring has an area.
void Loft(FacetBuilder& builder, const std::vector<Vec3>& lower, const std::vector<Vec3>& upper) {
    const size_t n = std::max(lower.size(), upper.size());
    const auto at = [n](const std::vector<Vec3>& ring, size_t i) { return ring.size() == 1 ? ring[0] : ring[i % n]; };
    for (size_t i = 0; i < n; ++i) {
        std::vector<Vec3> face{at(lower, i), at(lower, i + 1)};
        if (upper.size() > 1) face.push_back(at(upper, i + 1));
        face.push_back(at(upper, i));
        if (lower.size() == 1) face.erase(face.begin());
        builder.AddFace(face);
    }
    if (lower.size() > 2) builder.AddFace(lower);
    if (upper.size() > 2) builder.AddFace(upper);
}

/// A prism of `corners` sides from `y0` to `y1`, its own closed solid.
std::unique_ptr<Mesh> Prism(int corners, float r0, float r1, float y0, float y1, float turn, const char* name) {
    FacetBuilder builder(Vec3(0, (y0 + y1) / 2, 0));
    Loft(builder, Ring(corners, r0, y0, turn), Ring(corners, r1, y1, turn));
    return builder.Build(name);
}

}  // namespace

std::unique_ptr<Mesh> Column() {
    // Square blocks turned by an eighth sit square to the eight-sided shaft.
    auto mesh = Prism(4, 0.42f, 0.4f, 0, 0.06f, 0.125f, "Column");
    MeshOps::Append(*mesh, *Prism(8, 0.24f, 0.21f, 0.06f, 0.92f, 0, "Shaft"));
    MeshOps::Append(*mesh, *Prism(4, 0.3f, 0.4f, 0.92f, 1, 0.125f, "Capital"));
    return mesh;
}

std::unique_ptr<Mesh> Crystal() {
    FacetBuilder builder(Vec3(0, 0.4f, 0));
    const std::vector<Vec3> bottom{Vec3(0, 0, 0)};
    const auto lowerRing = Ring(6, 0.2f, 0.18f), upperRing = Ring(6, 0.2f, 0.62f);
    Loft(builder, bottom, lowerRing);
    Loft(builder, lowerRing, upperRing);
    Loft(builder, upperRing, {Vec3(0, 1, 0)});
    return builder.Build("Crystal");
}

std::unique_ptr<Mesh> IslandRock() {
    // A top of uneven radius, so the rock reads as rock, over a point set a little off centre.
    std::vector<Vec3> top = Ring(9, 1, 0);
    const float bulge[] = {1.0f, 0.86f, 0.97f, 0.9f, 1.05f, 0.88f, 0.95f, 1.02f, 0.9f};
    for (size_t i = 0; i < top.size(); ++i) top[i] *= Vec3(bulge[i], 1, bulge[i]);
    std::vector<Vec3> middle = Ring(9, 0.62f, -0.55f, 0.05f);
    FacetBuilder builder(Vec3(0, -0.4f, 0));
    Loft(builder, middle, top);
    Loft(builder, {Vec3(0.12f, -1.5f, -0.08f)}, middle);
    return builder.Build("Island Rock");
}

std::unique_ptr<Mesh> IslandTop() { return Prism(9, 1.06f, 1.0f, 0, 0.22f, 0, "Island Top"); }

std::unique_ptr<Mesh> Water(float halfSize) {
    auto mesh = std::make_unique<Mesh>();
    mesh->Name = "Water";
    const float h = halfSize;
    mesh->Positions = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    mesh->Normals.assign(4, Vec3(0, 1, 0));
    mesh->Uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Wound as every other solid: counter-clockwise seen from where it faces.
    mesh->SubMeshes = {{0, 1, 2, 0, 2, 3}};
    return mesh;
}

}  // namespace Engine::SceneryShapes
