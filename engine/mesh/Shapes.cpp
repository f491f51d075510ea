#include "engine/mesh/Shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/mesh/FacetBuilder.h"
#include "engine/mesh/MeshOps.h"

namespace Engine::Shapes {
namespace {

constexpr float c_pi = 3.14159265358979f;
constexpr float c_tau = 2 * c_pi;

uint32_t Index(size_t i) { return static_cast<uint32_t>(i); }

void AddVertex(Mesh& mesh, const Vec3& p, const Vec3& n, const Vec2& uv, const Vec2& uv2) {
    mesh.Positions.push_back(p);
    mesh.Normals.push_back(n);
    mesh.Uv.push_back(uv);
    mesh.Uv2.push_back(uv2);
}

std::unique_ptr<Mesh> Empty(const char* name) {
    auto mesh = std::make_unique<Mesh>();
    mesh->Name = name;
    return mesh;
}

// ---- gems ---------------------------------------------------------------------
// A gem is its outline (the girdle, seen from above) stacked into rings: each
// ring is the outline scaled about a centre point and lifted to a height. Rings
// of one outline scaled about one point have parallel edges, so the band between
// two rings is made of flat trapezoids; a profile whose scale falls off ever
// faster away from the girdle keeps the whole stone convex. The top ring is the
// table; the stone ends in a point (brilliants) or a small flat culet (step cuts).

struct Ring {
    float Scale;
    float Height;
};

struct GemPlan {
    std::vector<Vec2> Outline;  ///< x, z; convex, in order
    Vec2 Centre{0};             ///< the point the rings shrink towards
    std::vector<Ring> Rings;    ///< from the table down; a last scale of 0 is the culet point
};

// Table, two crown steps, girdle band, one pavilion step and a pointed culet.
const std::vector<Ring> c_brilliant{{0.58f, 0.17f}, {0.82f, 0.11f}, {1.0f, 0.03f},
                                    {1.0f, -0.01f}, {0.62f, -0.22f}, {0.0f, -0.45f}};
// A wide table, three crown steps, girdle, four pavilion steps to a flat culet.
const std::vector<Ring> c_step{{0.72f, 0.14f},  {0.84f, 0.10f},  {0.93f, 0.06f},  {1.0f, 0.02f}, {1.0f, -0.02f},
                               {0.82f, -0.14f}, {0.60f, -0.26f}, {0.36f, -0.36f}, {0.16f, -0.40f}};

std::vector<Vec2> RegularPolygon(int corners, float radius, float startAngle) {
    std::vector<Vec2> points;
    for (int i = 0; i < corners; ++i) {
        float a = startAngle + c_tau * static_cast<float>(i) / static_cast<float>(corners);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// A rectangle with each corner cut off by `cut` along both sides.
std::vector<Vec2> CutCornerRectangle(float width, float depth, float cut) {
    float x = width / 2, z = depth / 2;
    if (cut <= 0) return {{x, z}, {-x, z}, {-x, -z}, {x, -z}};
    return {{x - cut, z}, {-x + cut, z}, {-x, z - cut}, {-x, -z + cut},
            {-x + cut, -z}, {x - cut, -z}, {x, -z + cut}, {x, z - cut}};
}

// Trillion: a triangle whose sides bow slightly outwards, point forward (+Z).
std::vector<Vec2> Trillion() {
    constexpr int c_perSide = 4;
    constexpr float c_bow = 0.06f;  // how far the middle of a side stands out
    std::vector<Vec2> corners = RegularPolygon(3, 0.577f, c_pi / 2);
    std::vector<Vec2> points;
    for (int s = 0; s < 3; ++s) {
        Vec2 a = corners[s], b = corners[(s + 1) % 3];
        Vec2 out = glm::normalize((a + b) * 0.5f);
        for (int i = 0; i < c_perSide; ++i) {
            float t = static_cast<float>(i) / c_perSide;
            points.push_back(a + (b - a) * t + out * (c_bow * 4 * t * (1 - t)));
        }
    }
    return points;
}

// Marquise: two circular arcs meeting in points fore and aft, 1 long and 0.5 wide.
std::vector<Vec2> Marquise() {
    constexpr int c_perArc = 8;
    const float halfLength = 0.5f, halfWidth = 0.25f;
    // The arc through both tips and the widest point has its centre on the far side.
    float offset = (halfLength * halfLength - halfWidth * halfWidth) / (2 * halfWidth);
    float radius = halfWidth + offset;
    float reach = std::asin(halfLength / radius);
    std::vector<Vec2> points;
    for (int side = 0; side < 2; ++side) {
        float sign = side == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < c_perArc; ++i) {
            // From the front tip down the +X side, then from the back tip up the -X side.
            float a = reach - 2 * reach * static_cast<float>(i) / c_perArc;
            points.emplace_back(sign * (radius * std::cos(a) - offset), sign * radius * std::sin(a));
        }
    }
    return points;
}

// Pear: a teardrop, round at the back and pointed forward (+Z), 1 long.
std::vector<Vec2> Pear() {
    constexpr int c_samples = 20;
    std::vector<Vec2> points;
    for (int i = 0; i < c_samples; ++i) {
        float t = c_tau * static_cast<float>(i) / c_samples;
        points.emplace_back(0.5f * std::sin(t) * std::sin(t / 2), 0.5f * std::cos(t));
    }
    return points;
}

GemPlan PlanOf(GemCut cut) {
    switch (cut) {
        case GemCut::Square: return {CutCornerRectangle(1, 1, 0), {0, 0}, c_brilliant};
        case GemCut::Tri: return {Trillion(), {0, 0}, c_brilliant};
        case GemCut::Baguette: return {CutCornerRectangle(0.4f, 1, 0), {0, 0}, c_step};
        case GemCut::Octa: return {RegularPolygon(8, 0.54f, c_pi / 8), {0, 0}, c_brilliant};
        case GemCut::Asscher: return {CutCornerRectangle(1, 1, 0.16f), {0, 0}, c_step};
        case GemCut::Marquise: return {Marquise(), {0, 0}, c_brilliant};
        case GemCut::Pear: return {Pear(), {0, -0.15f}, c_brilliant};
    }
    return {CutCornerRectangle(1, 1, 0), {0, 0}, c_brilliant};
}

std::vector<Vec3> RingCorners(const GemPlan& plan, const Ring& ring) {
    std::vector<Vec3> corners;
    for (auto& p : plan.Outline) {
        Vec2 q = plan.Centre + (p - plan.Centre) * ring.Scale;
        corners.emplace_back(q.x, ring.Height, q.y);
    }
    return corners;
}

std::unique_ptr<Mesh> BuildGem(const GemPlan& plan, const char* name, int facetSteps) {
    float girdle = 0;
    for (size_t i = 0; i + 1 < plan.Rings.size(); ++i)
        if (plan.Rings[i].Scale == 1 && plan.Rings[i + 1].Scale == 1)
            girdle = (plan.Rings[i].Height + plan.Rings[i + 1].Height) / 2;
    FacetBuilder builder(Vec3(plan.Centre.x, girdle, plan.Centre.y));

    std::vector<Vec3> upper = RingCorners(plan, plan.Rings.front());
    builder.AddFace(upper);  // the table
    size_t n = plan.Outline.size();
    for (size_t r = 1; r < plan.Rings.size(); ++r) {
        const Ring& ring = plan.Rings[r];
        if (ring.Scale == 0) {
            Vec3 culet(plan.Centre.x, ring.Height, plan.Centre.y);
            for (size_t i = 0; i < n; ++i) builder.AddFace({upper[i], upper[(i + 1) % n], culet});
            upper.clear();
            break;
        }
        std::vector<Vec3> lower = RingCorners(plan, ring);
        for (size_t i = 0; i < n; ++i) builder.AddFace({upper[i], upper[(i + 1) % n], lower[(i + 1) % n], lower[i]});
        upper = std::move(lower);
    }
    if (!upper.empty()) builder.AddFace(upper);  // a flat culet

    auto mesh = builder.Build(name, facetSteps);
    auto [lo, hi] = mesh->Bounds();
    MeshOps::Transform(*mesh, glm::translate(Mat4(1), -(lo + hi) * 0.5f));
    return mesh;
}


// ---- solids of revolution --------------------------------------------------------
// A profile in (radius, height) is swept about Y in flat facets. It runs from the
// axis at the top, outward and down, and back to the axis at the bottom; each of
// its ends lies on the axis. An end segment that is level becomes one flat cap,
// a sloping one a fan of triangles meeting at the axis (a cone's point).

Vec3 OnRing(Vec2 profilePoint, float angle) {
    return Vec3(profilePoint.x * std::cos(angle), profilePoint.y, profilePoint.x * std::sin(angle));
}

std::unique_ptr<Mesh> Lathe(const std::vector<Vec2>& profile, int segments, const char* name) {
    FacetBuilder builder(Vec3(0));
    auto angle = [segments](int j) { return c_tau * static_cast<float>(j % segments) / static_cast<float>(segments); };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vec2 a = profile[k], b = profile[k + 1];
        const Vec2 d = b - a;
        // Travelling the profile this way round, its outside is on the right.
        const Vec2 out(-d.y, d.x);
        const bool level = a.y == b.y;
        if ((a.x == 0 || b.x == 0) && level) {
            std::vector<Vec3> cap;
            const Vec2 rim = a.x == 0 ? b : a;
            for (int j = 0; j < segments; ++j) cap.push_back(OnRing(rim, angle(j)));
            builder.AddFace(cap, Vec3(0, out.y, 0));
            continue;
        }
        for (int j = 0; j < segments; ++j) {
            const float mid = (angle(j) + (j + 1 == segments ? c_tau : angle(j + 1))) / 2;
            const Vec3 outward = OnRing(Vec2(out.x, out.y), mid);
            std::vector<Vec3> face;
            if (a.x == 0) face = {OnRing(a, 0), OnRing(b, angle(j)), OnRing(b, angle(j + 1))};
            else if (b.x == 0) face = {OnRing(a, angle(j)), OnRing(a, angle(j + 1)), OnRing(b, 0)};
            else face = {OnRing(a, angle(j)), OnRing(a, angle(j + 1)), OnRing(b, angle(j + 1)), OnRing(b, angle(j))};
            builder.AddFace(face, outward);
        }
    }
    return builder.Build(name);
}

// ---- the arch ---------------------------------------------------------------------
// Its outline is a band between an outer and an inner line, both running from the
// foot of the left post up, over the top and down to the foot of the right post.
// Each piece of band between two steps is a convex quad, so the front and back are
// quads and the sides strips, every face given its outward way explicitly: an arch
// is not convex, and its inner faces look into the opening.

struct ArchStep {
    Vec2 Outer, Inner;
};

std::vector<ArchStep> ArchOutline(const Vec3& size, float bar, int segments) {
    const float rx = size.x / 2, ry = std::min(size.x / 2, size.y);
    const float spring = size.y - ry;  // where the posts end and the round top begins
    std::vector<ArchStep> steps;
    steps.push_back({{-rx, 0}, {-rx + bar, 0}});
    if (spring > 0) steps.push_back({{-rx, spring}, {-rx + bar, spring}});
    for (int i = 1; i < segments; ++i) {
        const float a = c_pi - c_pi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 dir(std::cos(a), std::sin(a));
        steps.push_back({{rx * dir.x, spring + ry * dir.y}, {(rx - bar) * dir.x, spring + (ry - bar) * dir.y}});
    }
    if (spring > 0) steps.push_back({{rx, spring}, {rx - bar, spring}});
    steps.push_back({{rx, 0}, {rx - bar, 0}});
    return steps;
}

}  // namespace

std::unique_ptr<Mesh> Box(const Vec3& size) {
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) return Empty("Box");
    Vec3 h = size * 0.5f;
    auto corner = [&](int x, int y, int z) { return Vec3(x ? h.x : -h.x, y ? h.y : -h.y, z ? h.z : -h.z); };
    FacetBuilder builder(Vec3(0));
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // The four corners with this coordinate fixed, in order around the face.
            std::vector<Vec3> face;
            static const int c_square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (auto& ab : c_square) {
                int c[3];
                c[axis] = side;
                c[(axis + 1) % 3] = ab[0];
                c[(axis + 2) % 3] = ab[1];
                face.push_back(corner(c[0], c[1], c[2]));
            }
            builder.AddFace(face);
        }
    return builder.Build("Box");
}

std::unique_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    if (radius <= 0 || height <= 0) return Empty("Cylinder");
    segments = std::max(segments, 3);
    auto mesh = Empty("Cylinder");
    auto& tri = mesh->SubMeshes.emplace_back();
    float y0 = -height / 2, y1 = height / 2;
    // Second UV set: the side unrolled along the bottom half, the caps as discs
    // side by side in the top half.
    for (int i = 0; i <= segments; ++i) {
        float u = static_cast<float>(i) / segments;
        Vec3 n(std::cos(u * c_tau), 0, std::sin(u * c_tau));
        AddVertex(*mesh, Vec3(n.x * radius, y0, n.z * radius), n, {u, 0}, {u, 0.0f});
        AddVertex(*mesh, Vec3(n.x * radius, y1, n.z * radius), n, {u, 1}, {u, 0.48f});
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t b0 = Index(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        tri.insert(tri.end(), {b0, t0, t1, b0, t1, b1});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? y1 : y0;
        Vec3 n(0, cap ? 1.0f : -1.0f, 0);
        Vec2 centre2(cap ? 0.25f : 0.75f, 0.75f);
        uint32_t centre = Index(mesh->Positions.size());
        AddVertex(*mesh, Vec3(0, y, 0), n, {0.5f, 0.5f}, centre2);
        for (int i = 0; i < segments; ++i) {
            float a = c_tau * static_cast<float>(i) / segments;
            Vec2 d(std::cos(a), std::sin(a));
            AddVertex(*mesh, Vec3(d.x * radius, y, d.y * radius), n, Vec2(0.5f) + d * 0.5f, centre2 + d * 0.24f);
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t a = centre + 1 + Index(i), b = centre + 1 + Index((i + 1) % segments);
            if (cap) tri.insert(tri.end(), {centre, b, a});
            else tri.insert(tri.end(), {centre, a, b});
        }
    }
    return mesh;
}

std::unique_ptr<Mesh> Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    if (minorRadius <= 0 || majorRadius <= minorRadius) return Empty("Torus");
    majorSegments = std::max(majorSegments, 3);
    minorSegments = std::max(minorSegments, 3);
    auto mesh = Empty("Torus");
    auto& tri = mesh->SubMeshes.emplace_back();
    int columns = minorSegments + 1;
    for (int i = 0; i <= majorSegments; ++i) {
        float u = static_cast<float>(i) / majorSegments;
        Vec3 out(std::cos(u * c_tau), 0, std::sin(u * c_tau));
        for (int j = 0; j <= minorSegments; ++j) {
            float v = static_cast<float>(j) / minorSegments;
            Vec3 n = out * std::cos(v * c_tau) + Vec3(0, std::sin(v * c_tau), 0);
            AddVertex(*mesh, out * majorRadius + n * minorRadius, n, {u, v}, {u, v});
        }
    }
    for (int i = 0; i < majorSegments; ++i)
        for (int j = 0; j < minorSegments; ++j) {
            uint32_t a = Index(i * columns + j), b = a + 1, d = a + Index(columns), c = d + 1;
            tri.insert(tri.end(), {a, b, c, a, c, d});
        }
    return mesh;
}

std::unique_ptr<Mesh> Sphere(float radius, int rings, int segments) {
    if (radius <= 0) return Empty("Sphere");
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto mesh = Empty("Sphere");
    auto& tri = mesh->SubMeshes.emplace_back();
    auto at = [&](float theta, float u) {
        float phi = u * c_tau;
        return Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    // The pole is one point, but one vertex per segment, so each fan triangle
    // gets a texture address of its own and none has zero area in the UV sets.
    auto addPole = [&](float theta, float v) {
        uint32_t first = Index(mesh->Positions.size());
        for (int i = 0; i < segments; ++i) {
            Vec2 uv((static_cast<float>(i) + 0.5f) / segments, v);
            Vec3 n = at(theta, 0);
            AddVertex(*mesh, n * radius, n, uv, uv);
        }
        return first;
    };
    uint32_t north = addPole(0, 1);
    uint32_t firstRow = Index(mesh->Positions.size());
    int columns = segments + 1;
    for (int r = 1; r < rings; ++r) {
        float v = 1 - static_cast<float>(r) / rings;
        float theta = c_pi * static_cast<float>(r) / rings;
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / segments;
            Vec3 n = at(theta, u);
            AddVertex(*mesh, n * radius, n, {u, v}, {u, v});
        }
    }
    uint32_t south = addPole(c_pi, 0);
    auto row = [&](int r, int i) { return firstRow + Index((r - 1) * columns + i); };
    for (int i = 0; i < segments; ++i) tri.insert(tri.end(), {north + Index(i), row(1, i + 1), row(1, i)});
    for (int r = 1; r + 1 < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            uint32_t a = row(r, i), b = row(r, i + 1), c = row(r + 1, i + 1), d = row(r + 1, i);
            tri.insert(tri.end(), {a, b, c, a, c, d});
        }
    for (int i = 0; i < segments; ++i) tri.insert(tri.end(), {row(rings - 1, i), row(rings - 1, i + 1), south + Index(i)});
    return mesh;
}

std::unique_ptr<Mesh> Cone(float radius, float height, int segments) {
    if (radius <= 0 || height <= 0) return Empty("Cone");
    segments = std::max(segments, 3);
    const float h = height / 2;
    return Lathe({{0, h}, {radius, -h}, {0, -h}}, segments, "Cone");
}

std::unique_ptr<Mesh> Coin(float radius, float thickness, int segments) {
    if (radius <= 0 || thickness <= 0) return Empty("Coin");
    segments = std::max(segments, 6);
    const float h = thickness / 2;
    const float rim = radius * 0.8f;             // the rim's inner edge
    const float sunk = radius * 0.72f;           // the sunk face's edge
    const float face = h - thickness * 0.2f;     // the sunk face's height
    return Lathe({{0, face}, {sunk, face}, {rim, h}, {radius, h}, {radius, -h}, {rim, -h}, {sunk, -face}, {0, -face}},
                 segments, "Coin");
}

std::unique_ptr<Mesh> Arch(const Vec3& size, float bar, int segments) {
    if (size.x <= 0 || size.y <= 0 || size.z <= 0 || bar <= 0) return Empty("Arch");
    if (bar >= std::min(size.x / 2, size.y)) return Empty("Arch");
    segments = std::max(segments, 2);
    const std::vector<ArchStep> steps = ArchOutline(size, bar, segments);
    const float zf = -size.z / 2, zb = size.z / 2;
    auto at = [](Vec2 p, float z) { return Vec3(p.x, p.y, z); };
    FacetBuilder builder(Vec3(0));
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        const ArchStep &s0 = steps[i], &s1 = steps[i + 1];
        builder.AddFace({at(s0.Outer, zf), at(s1.Outer, zf), at(s1.Inner, zf), at(s0.Inner, zf)}, Vec3(0, 0, -1));
        builder.AddFace({at(s0.Outer, zb), at(s1.Outer, zb), at(s1.Inner, zb), at(s0.Inner, zb)}, Vec3(0, 0, 1));
        const Vec2 dOut = s1.Outer - s0.Outer, dIn = s1.Inner - s0.Inner;
        // Going up the left post, over and down, the outside is on the left.
        builder.AddFace({at(s0.Outer, zf), at(s1.Outer, zf), at(s1.Outer, zb), at(s0.Outer, zb)},
                        Vec3(-dOut.y, dOut.x, 0));
        builder.AddFace({at(s0.Inner, zf), at(s1.Inner, zf), at(s1.Inner, zb), at(s0.Inner, zb)},
                        Vec3(dIn.y, -dIn.x, 0));
    }
    for (const ArchStep* foot : {&steps.front(), &steps.back()})
        builder.AddFace({at(foot->Outer, zf), at(foot->Inner, zf), at(foot->Inner, zb), at(foot->Outer, zb)},
                        Vec3(0, -1, 0));
    auto mesh = builder.Build("Arch");
    MeshOps::Transform(*mesh, glm::translate(Mat4(1), Vec3(0, -size.y / 2, 0)));
    return mesh;
}

std::unique_ptr<Mesh> Panel(const Vec3& size, float cornerRadius, int cornerSegments) {
    if (size.x <= 0 || size.y <= 0 || size.z <= 0 || cornerRadius < 0) return Empty("Panel");
    const Vec2 half(size.x / 2, size.y / 2);
    const float r = std::min({cornerRadius, half.x, half.y});
    cornerSegments = r > 0 ? std::max(cornerSegments, 1) : 0;
    // Counter-clockwise seen from the front (-Z), starting at the upper right corner.
    std::vector<Vec2> outline;
    const Vec2 centres[4] = {{half.x - r, half.y - r}, {-half.x + r, half.y - r}, {-half.x + r, -half.y + r},
                             {half.x - r, -half.y + r}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= cornerSegments; ++i) {
            const float a = c_pi / 2 * (static_cast<float>(c) + (cornerSegments ? static_cast<float>(i) / cornerSegments : 0));
            Vec2 p = centres[c] + r * Vec2(std::cos(a), std::sin(a));
            // A full corner's first point repeats the last one of the corner before only when r is 0.
            if (outline.empty() || glm::length(p - outline.back()) > 1e-6f) outline.push_back(p);
        }
    if (glm::length(outline.front() - outline.back()) <= 1e-6f) outline.pop_back();
    const float zf = -size.z / 2, zb = size.z / 2;
    FacetBuilder builder(Vec3(0));
    std::vector<Vec3> front, back;
    for (auto& p : outline) {
        front.emplace_back(p.x, p.y, zf);
        back.emplace_back(p.x, p.y, zb);
    }
    builder.AddFace(front);
    builder.AddFace(back);
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        builder.AddFace({Vec3(a.x, a.y, zf), Vec3(b.x, b.y, zf), Vec3(b.x, b.y, zb), Vec3(a.x, a.y, zb)});
    }
    auto mesh = builder.Build("Panel");
    for (size_t v = 0; v < mesh->VertexCount(); ++v)
        if (std::abs(mesh->Normals[v].z) > 0.5f)
            mesh->Uv[v] = Vec2(mesh->Positions[v].x / size.x + 0.5f, mesh->Positions[v].y / size.y + 0.5f);
    return mesh;
}

std::unique_ptr<Mesh> SpikeBall(float core, float reach) {
    if (core <= 0 || reach <= core) return Empty("SpikeBall");
    const float t = (1 + std::sqrt(5.0f)) / 2;
    const Vec3 corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    static const int c_faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    FacetBuilder builder(Vec3(0));
    for (auto& f : c_faces) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) p[k] = glm::normalize(corners[f[k]]) * core;
        const Vec3 centre = (p[0] + p[1] + p[2]) / 3.0f;
        const Vec3 tip = glm::normalize(centre) * reach;
        for (int k = 0; k < 3; ++k) {
            const Vec3 &a = p[k], &b = p[(k + 1) % 3];
            // A spike's side looks away from its own axis, towards the edge it stands on.
            builder.AddFace({a, b, tip}, (a + b) * 0.5f - centre);
        }
    }
    return builder.Build("SpikeBall");
}

std::unique_ptr<Mesh> Gem(GemCut cut, int facetSteps) {
    static const char* const c_names[c_gemCutCount] = {"GemSquare",  "GemTri",      "GemBaguette", "GemOcta",
                                                       "GemAsscher", "GemMarquise", "GemPear"};
    int index = static_cast<int>(cut);
    if (index < 0 || index >= c_gemCutCount) return Empty("Gem");
    return BuildGem(PlanOf(cut), c_names[index], facetSteps);
}

}  // namespace Engine::Shapes
