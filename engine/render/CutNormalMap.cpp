#include "engine/render/CutNormalMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace Engine::CutNormalMap {

namespace {

constexpr float c_turn = 6.2831853f;  ///< radians in a full turn

float SignOf(float v) { return v >= 0 ? 1.0f : -1.0f; }

/// One ring of facets around the gem's up axis.
struct Ring {
    float Elevation;  ///< degrees above the girdle (negative: the pavilion below)
    int Count;        ///< facets around
    float Phase;      ///< turned by this fraction of one facet's step
};

/// How a cut's facets lie: rings, and a squeeze along X for the long cuts.
struct Pattern {
    std::vector<Ring> Rings;
    float SqueezeX = 1;  ///< < 1 crowds the facets toward the long ends of a marquise or a pear
    float LeanX = 0;     ///< > 0 leans them toward +X, the round end of a pear
};

/// Rings of a brilliant with `symmetry` facets in its first ring, each ring's
/// phase turned half a step from the last, so that the facets interlock.
std::vector<Ring> Brilliant(int symmetry) {
    const float elevations[] = {72, 58, 44, 30, 14, -14, -30, -46, -62, -76};
    const int times[] = {1, 2, 2, 4, 4, 4, 4, 2, 2, 1};
    std::vector<Ring> rings;
    for (int i = 0; i < 10; ++i) rings.push_back({elevations[i], times[i] * symmetry, i % 2 ? 0.5f : 0.0f});
    return rings;
}

/// Rings of a step cut: `sides` facets each, all in line, like the steps of a staircase.
std::vector<Ring> Steps(int sides) {
    std::vector<Ring> rings;
    for (float elevation : {78, 64, 50, 36, 22, 8, -8, -24, -42, -62}) rings.push_back({elevation, sides, 0.5f});
    return rings;
}

Pattern PatternOf(GemCut cut) {
    switch (cut) {
        case GemCut::Square: return {Brilliant(4)};
        case GemCut::Tri: return {Brilliant(3)};
        case GemCut::Baguette: return {Steps(4), 0.6f};
        case GemCut::Octa: return {Brilliant(8)};
        case GemCut::Asscher: return {Steps(8)};
        case GemCut::Marquise: return {Brilliant(8), 0.55f};
        case GemCut::Pear: return {Brilliant(8), 0.6f, 0.35f};
    }
    return {Brilliant(8)};
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// A steady number in 0..1 per facet, so neighbouring facets differ in shade.
float ShadeOf(size_t facet) {
    uint32_t h = uint32_t(facet) * 2654435761u + 0x9e3779b9u;
    h ^= h >> 15, h *= 0x2c1b3c6du, h ^= h >> 12;
    return float(h & 0xffff) / 65535.0f;
}

uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

Vec2 Encode(const Vec3& d) {
    const float l1 = std::abs(d.x) + std::abs(d.y) + std::abs(d.z);
    Vec2 p(d.x / l1, d.z / l1);
    if (d.y < 0) p = Vec2((1 - std::abs(p.y)) * SignOf(p.x), (1 - std::abs(p.x)) * SignOf(p.y));
    return p * 0.5f + 0.5f;
}

Vec3 Decode(const Vec2& uv) {
    Vec2 p = uv * 2.0f - 1.0f;
    const float y = 1 - std::abs(p.x) - std::abs(p.y);
    if (y < 0) p = Vec2((1 - std::abs(p.y)) * SignOf(p.x), (1 - std::abs(p.x)) * SignOf(p.y));
    return glm::normalize(Vec3(p.x, y, p.y));
}

std::optional<GemCut> CutOfName(std::string_view name) {
    for (auto& [cut, cutName] : EnumNames<GemCut>::Values)
        if (name == "cut_" + Lower(cutName) + "_normals") return cut;
    return std::nullopt;
}

std::vector<Vec3> Facets(GemCut cut) {
    const Pattern pattern = PatternOf(cut);
    std::vector<Vec3> facets{{0, 1, 0}, {0, -1, 0}};  // the table and the culet
    for (const Ring& ring : pattern.Rings) {
        const float up = ring.Elevation * c_degToRad;
        for (int k = 0; k < ring.Count; ++k) {
            const float around = (float(k) + ring.Phase) / float(ring.Count) * c_turn;
            Vec3 d(std::cos(up) * std::cos(around), std::sin(up), std::cos(up) * std::sin(around));
            d.x = d.x * pattern.SqueezeX + pattern.LeanX * std::cos(up);
            facets.push_back(glm::normalize(d));
        }
    }
    return facets;
}

std::vector<uint8_t> Make(GemCut cut) {
    const std::vector<Vec3> facets = Facets(cut);
    std::vector<uint8_t> texels(size_t(c_size) * c_size * 4);
    for (int y = 0; y < c_size; ++y)
        for (int x = 0; x < c_size; ++x) {
            const Vec3 d = Decode({(float(x) + 0.5f) / c_size, (float(y) + 0.5f) / c_size});
            size_t nearest = 0;
            float best = -2;
            for (size_t i = 0; i < facets.size(); ++i)
                if (const float c = glm::dot(d, facets[i]); c > best) best = c, nearest = i;
            const Vec3 n = facets[nearest] * 0.5f + 0.5f;
            uint8_t* t = &texels[(size_t(y) * c_size + size_t(x)) * 4];
            t[0] = Byte(n.x), t[1] = Byte(n.y), t[2] = Byte(n.z), t[3] = Byte(ShadeOf(nearest));
        }
    return texels;
}

}  // namespace Engine::CutNormalMap
