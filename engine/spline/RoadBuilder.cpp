#include "engine/spline/RoadBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/spline/Spline.h"

namespace Engine {
namespace {

/// Where the road stands at a distance along the path, world space.
struct Station {
    double Distance;
    Vec3 Position, Right, Up, Forward;
};

/// A flat face of the cross-section, from one corner to the next: x across (right
/// positive), y up; its normal in the same axes.
struct Face {
    Vec2 From, To;
    Vec2 Normal;
    RoadPart Part;
    float AcrossFrom = 0, AcrossTo = 1;
};

/// A stretch of the surface between two distances, and what it is.
struct Band {
    double From, To;
    RoadPart Part;
};

Station StationAt(const Spline& spline, double length, double distance) {
    // Beyond the ends the road runs straight on along the end's heading.
    const double along = std::clamp(distance, 0.0, length);
    const SplineSample s = spline.Evaluate(along / length);
    return {distance, s.Position + s.Forward * float(distance - along), s.Right, s.Up, s.Forward};
}

/// The distances of the cross-sections: every band edge, and enough between them
/// that none is more than `step` from the next.
std::vector<double> Stations(const std::vector<Band>& bands, float step) {
    std::vector<double> out;
    for (const Band& band : bands) {
        const int pieces = std::max(1, int(std::ceil((band.To - band.From) / step)));
        for (int i = 0; i < pieces; ++i) out.push_back(band.From + (band.To - band.From) * i / pieces);
    }
    out.push_back(bands.back().To);
    return out;
}

float U(RoadPart part, float across) { return 2.0f * float(int(part)) + std::clamp(across, 0.0f, 1.0f); }

class RoadMesh {
public:
    RoadMesh(Mesh& mesh, const Mat4& worldToLocal)
        : _mesh(mesh), _toLocal(worldToLocal), _normalToLocal(glm::transpose(glm::inverse(glm::mat3(worldToLocal)))) {}

    /// One face of the cross-section swept over the stations [first, last]; v is
    /// the distance along less `vFrom`.
    void Sweep(const std::vector<Station>& stations, size_t first, size_t last, const Face& face, float vFrom = 0) {
        uint32_t previous = 0;
        for (size_t k = first; k <= last; ++k) {
            const Station& s = stations[k];
            const Vec3 normal = s.Right * face.Normal.x + s.Up * face.Normal.y;
            const auto at = [&](const Vec2& p) { return s.Position + s.Right * p.x + s.Up * p.y; };
            const float v = float(s.Distance) - vFrom;
            const uint32_t a = Vertex(at(face.From), normal, {U(face.Part, face.AcrossFrom), v});
            Vertex(at(face.To), normal, {U(face.Part, face.AcrossTo), v});
            if (k > first) Quad(previous, previous + 1, a + 1, a, normal);
            previous = a;
        }
    }

    /// A flat quad of the cross-section's corners at one station, facing `normal` (world).
    void Cap(const Station& s, const Vec2 (&corners)[4], const Vec3& normal) {
        uint32_t first = 0;
        for (int i = 0; i < 4; ++i) {
            const Vec3 p = s.Position + s.Right * corners[i].x + s.Up * corners[i].y;
            const uint32_t index = Vertex(p, normal, {U(RoadPart::Underside, float(i % 2)), float(s.Distance)});
            if (i == 0) first = index;
        }
        Quad(first, first + 1, first + 2, first + 3, normal);
    }

private:
    uint32_t Vertex(const Vec3& world, const Vec3& normal, const Vec2& uv) {
        _mesh.Positions.push_back(Vec3(_toLocal * Vec4(world, 1)));
        _mesh.Normals.push_back(glm::normalize(_normalToLocal * normal));
        _mesh.Uv.push_back(uv);
        return uint32_t(_mesh.Positions.size() - 1);
    }

    /// Two triangles over corners in order around the quad, wound to face `normal`.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& normal) {
        const auto& p = _mesh.Positions;
        const Vec3 turn = glm::cross(p[b] - p[a], p[c] - p[a]) + glm::cross(p[c] - p[a], p[d] - p[a]);
        auto& tri = _mesh.SubMeshes[0];
        if (glm::dot(turn, _normalToLocal * normal) >= 0) tri.insert(tri.end(), {a, b, c, a, c, d});
        else tri.insert(tri.end(), {a, c, b, a, d, c});
    }

    Mesh& _mesh;
    Mat4 _toLocal;
    glm::mat3 _normalToLocal;
};

std::string CheckShape(const RoadShape& s) {
    const float sizes[] = {s.HalfWidth, s.KerbWidth, s.KerbHeight, s.Depth, s.Step, s.StartLength, s.FinishLength, s.InkWidth};
    for (float size : sizes)
        if (!(size > 0)) return "a road needs positive widths, heights, depth, step and line lengths";
    if (2 * s.InkWidth >= s.StartLength) return "the start line's ink leaves no white between its edges";
    if (s.Before < 0 || s.After < 0 || s.StartLine < 0) return "a road cannot reach back a negative distance";
    return "";
}

}  // namespace

RoadPart RoadBuilder::PartOf(float u) { return RoadPart(std::clamp(int(std::floor(u * 0.5f)), 0, 5)); }

std::unique_ptr<Mesh> RoadBuilder::Build(const Spline& spline, const RoadShape& shape, std::string& error) {
    error = CheckShape(shape);
    if (!error.empty()) return nullptr;
    const double length = spline.Length();
    const std::string name = "'" + spline.Owner().Name + "'";
    if (length < c_minLength) {
        error = "the spline of " + name + " has no length (fewer than two distinct points): no road is laid on it";
        return nullptr;
    }
    const double startFrom = shape.StartLine, startTo = startFrom + shape.StartLength, ink = shape.InkWidth;
    const double finishFrom = length - shape.FinishLength;
    if (finishFrom < startTo) {
        error = "the spline of " + name + " is " + std::to_string(length) +
                " units long, too short for its start line and finish band";
        return nullptr;
    }
    const std::vector<Band> bands{{-shape.Before, 0, RoadPart::Surface},
                                  {0, startFrom, RoadPart::Surface},
                                  {startFrom, startFrom + ink, RoadPart::Ink},
                                  {startFrom + ink, startTo - ink, RoadPart::StartLine},
                                  {startTo - ink, startTo, RoadPart::Ink},
                                  {startTo, finishFrom, RoadPart::Surface},
                                  {finishFrom, length, RoadPart::Finish},
                                  {length, length + shape.After, RoadPart::Surface}};
    std::vector<Station> stations;
    for (double d : Stations(bands, shape.Step)) {
        // A band of no length (no road behind the start, the start line at 0) adds no cross-section.
        if (!stations.empty() && d - stations.back().Distance < 1e-6) continue;
        stations.push_back(StationAt(spline, length, d));
    }

    auto mesh = std::make_unique<Mesh>();
    mesh->Name = "Road";
    mesh->SubMeshes.emplace_back();
    RoadMesh road(*mesh, glm::inverse(spline.GetTransform().LocalToWorld()));

    const float w = shape.HalfWidth, outer = w + shape.KerbWidth, k = shape.KerbHeight, deep = -shape.Depth;
    // The surface, band by band, each with cross-sections of its own at its edges.
    size_t first = 0;
    for (const Band& band : bands) {
        size_t last = first;
        while (last + 1 < stations.size() && stations[last + 1].Distance <= band.To + 1e-6) ++last;
        // The finish band's chequer counts its rows from the band's near edge.
        const float from = band.Part == RoadPart::Finish ? float(band.From) : 0.0f;
        if (last > first) road.Sweep(stations, first, last, {{-w, 0}, {w, 0}, {0, 1}, band.Part}, from);
        first = last;
    }
    // The kerbs, the slab's sides and its underside run the whole length.
    const size_t end = stations.size() - 1;
    for (float side : {-1.0f, 1.0f}) {
        // Across runs left to right on tops, bottom up on the sides.
        const float left = side < 0 ? 0.0f : 1.0f, right = 1 - left;
        road.Sweep(stations, 0, end, {{side * w, 0}, {side * w, k}, {-side, 0}, RoadPart::Kerb, 0, 0.4f});
        road.Sweep(stations, 0, end, {{side * w, k}, {side * outer, k}, {0, 1}, RoadPart::Kerb, right, left});
        road.Sweep(stations, 0, end, {{side * outer, k}, {side * outer, 0}, {side, 0}, RoadPart::Kerb, 0.4f, 0});
        road.Sweep(stations, 0, end, {{side * outer, 0}, {side * outer, deep}, {side, 0}, RoadPart::Underside, 1, 0});
    }
    // The underside in three pieces and the ends in five, each edge meeting one
    // edge of a neighbour, so that the slab is one closed solid.
    for (auto [from, to] : {std::pair{-outer, -w}, {-w, w}, {w, outer}})
        road.Sweep(stations, 0, end, {{from, deep}, {to, deep}, {0, -1}, RoadPart::Underside});
    for (const Station* s : {&stations.front(), &stations.back()}) {
        const Vec3 facing = s == &stations.front() ? -s->Forward : s->Forward;
        for (float side : {-1.0f, 1.0f}) {
            road.Cap(*s, {{side * outer, 0}, {side * outer, k}, {side * w, k}, {side * w, 0}}, facing);
            road.Cap(*s, {{side * outer, deep}, {side * outer, 0}, {side * w, 0}, {side * w, deep}}, facing);
        }
        road.Cap(*s, {{-w, deep}, {-w, 0}, {w, 0}, {w, deep}}, facing);
    }
    return mesh;
}

}  // namespace Engine
