#include "engine/spline/TrackScenery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/SceneryShapes.h"
#include "engine/render/Renderer.h"
#include "engine/spline/Spline.h"

namespace Engine {
namespace {

constexpr float c_rowStep = 3;       ///< world units between the samples of the track the props keep clear of
constexpr float c_before = 30;       ///< scenery reaches this far behind the track's start
constexpr float c_after = 60;        ///< and this far past its end, around the bonus stage
constexpr float c_waterMargin = 320; ///< the water reaches this far past the track's bounds, beyond the fog

// Soft pastels for the big shapes, clearer colours for the crystals. Everything
// glows a little of its own colour, so that faces turned from the sun stay
// pastel instead of going grey.
const Rgba c_columnColors[] = {{0.86f, 0.8f, 1.0f, 1}, {0.74f, 0.95f, 0.88f, 1}, {1.0f, 0.84f, 0.78f, 1}};
const Rgba c_crystalColors[] = {
    {1.0f, 0.5f, 0.78f, 1}, {0.42f, 0.84f, 1.0f, 1}, {0.72f, 0.56f, 1.0f, 1}, {1.0f, 0.82f, 0.42f, 1}};
const Rgba c_rockColors[] = {{0.9f, 0.76f, 0.92f, 1}, {0.82f, 0.76f, 0.96f, 1}, {0.96f, 0.8f, 0.82f, 1}};
const Rgba c_grassColors[] = {{0.52f, 0.9f, 0.62f, 1}, {0.62f, 0.94f, 0.7f, 1}, {0.5f, 0.88f, 0.76f, 1}};
const Rgba c_water{0.6f, 0.84f, 0.93f, 1};
constexpr float c_pastelGlow = 0.3f;
constexpr float c_crystalGlow = 0.4f;

/// A number in 0..1 from a seed, a prop's place and what is being chosen: the
/// scenery's own dice, so that the game's random sequence is never touched.
class Dice {
public:
    Dice(int seed, int row, int slot) : _key(Mix(uint32_t(seed) * 0x9E3779B9u ^ Mix(uint32_t(row) * 0x85EBCA6Bu ^ Mix(uint32_t(slot))))) {}
    float Next() { return float(Mix(_key + 0x632BE5ABu * ++_rolls) >> 8) / float(1 << 24); }
    float Range(float from, float to) { return from + (to - from) * Next(); }
    template <class T, size_t N>
    const T& Pick(const T (&choices)[N]) { return choices[std::min(N - 1, size_t(Next() * N))]; }

private:
    static uint32_t Mix(uint32_t x) {
        x ^= x >> 16, x *= 0x7FEB352Du;
        x ^= x >> 15, x *= 0x846CA68Bu;
        return x ^ (x >> 16);
    }
    uint32_t _key;
    uint32_t _rolls = 0;
};

}  // namespace

/// The meshes of the props, one of each kind, shared by every prop of that kind.
struct TrackScenery::Kinds {
    std::shared_ptr<Mesh> Column{SceneryShapes::Column()};
    std::shared_ptr<Mesh> Crystal{SceneryShapes::Crystal()};
    std::shared_ptr<Mesh> Rock{SceneryShapes::IslandRock()};
    std::shared_ptr<Mesh> Grass{SceneryShapes::IslandTop()};
};

/// The track sampled every few units, straight on past both ends.
struct TrackScenery::Row {
    struct Point {
        float Distance;
        Vec3 Position, Right;
    };
    std::vector<Point> Points;
    float Length = 0;  ///< of the track itself, without the stretches past its ends
    float Lowest = 0;
    Vec3 Min{0}, Max{0};

    explicit Row(const Spline& spline) {
        const double length = spline.Length();
        Length = float(length);
        for (float d = -c_before; d <= float(length) + c_after; d += c_rowStep) {
            const double along = std::clamp(double(d), 0.0, length);
            const SplineSample s = spline.Evaluate(along / length);
            Points.push_back({d, s.Position + s.Forward * float(d - along), s.Right});
        }
        Min = Max = Points.front().Position;
        for (const Point& p : Points) Min = glm::min(Min, p.Position), Max = glm::max(Max, p.Position);
        Lowest = Min.y;
    }

    /// Across the ground, how near `at` comes to the track.
    float Gap(const Vec3& at) const {
        float best = INFINITY;
        for (const Point& p : Points) best = std::min(best, glm::length(Vec2(at.x - p.Position.x, at.z - p.Position.z)));
        return best;
    }
    /// The point `across` to the right of the track (negative: to the left) at a distance along it.
    Vec3 Beside(float distance, float across) const {
        const size_t i = std::min(Points.size() - 1, size_t(std::max(0.0f, (distance + c_before) / c_rowStep)));
        return Points[i].Position + Points[i].Right * across;
    }
    float Start() const { return Points.front().Distance; }
    float TrackLength() const { return Length; }
    float End() const { return Points.back().Distance; }
};

void TrackScenery::Fields(FieldList& f) {
    f.Add("Seed", &TrackScenery::Seed);
    f.Add("Spacing", &TrackScenery::Spacing);
    f.Add("Clearance", &TrackScenery::Clearance);
    f.Add("GroundDepth", &TrackScenery::GroundDepth);
    f.Add("IslandSpacing", &TrackScenery::IslandSpacing);
}

void TrackScenery::Start() {
    auto* spline = GetComponent<Spline>();
    if (!spline || spline->Length() < 1e-3) {
        Log::Error("the scenery of '" + Owner().Name + "' needs a Spline with some length on its object");
        return;
    }
    if (Spacing <= 0 || IslandSpacing <= 0) {
        Log::Error("the scenery of '" + Owner().Name + "' needs positive spacings");
        return;
    }
    Build(*spline);
}

void TrackScenery::Build(const Spline& spline) {
    const Row row(spline);
    const Kinds kinds;
    GameObject& parent = GetScene()->CreateObject("Scenery", &Owner());
    PlaceWater(row, parent);
    PlaceNear(row, kinds, parent);
    PlaceIslands(row, kinds, parent);
}

GameObject& TrackScenery::Prop(GameObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                               const Rgba& color, float glow) {
    GameObject& prop = GetScene()->CreateObject(name, &parent);
    prop.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    Material& material = prop.AddComponent<Renderer>().GetMaterial();
    material.SetColor("_BaseColor", color);
    if (glow > 0) material.SetFloat("_Emission", glow);
    ++_props;
    return prop;
}

void TrackScenery::PlaceWater(const Row& row, GameObject& parent) {
    const Vec3 centre = (row.Min + row.Max) * 0.5f;
    const float half = std::max(row.Max.x - row.Min.x, row.Max.z - row.Min.z) * 0.5f + c_waterMargin;
    GameObject& water = Prop(parent, "Water", std::shared_ptr<Mesh>(SceneryShapes::Water(half)), c_water, 0);
    water.GetTransform().SetPosition({centre.x, row.Lowest - GroundDepth, centre.z});
}

// Columns rise from the water to about the track's height, some crowned with a
// crystal; between them crystals float on their own; now and then a gap.
void TrackScenery::PlaceNear(const Row& row, const Kinds& kinds, GameObject& parent) {
    const float ground = row.Lowest - GroundDepth;
    int slot = 0;
    // None past the track's end: the bonus stage stands there, seen from beside it.
    for (float d = row.Start(); d <= row.TrackLength(); d += Spacing, ++slot)
        for (int side : {-1, 1}) {
            Dice dice(Seed, side, slot);
            const float kind = dice.Next();
            const float across = side * (Clearance + dice.Range(0, 4));
            Vec3 at = row.Beside(d + dice.Range(-0.3f, 0.3f) * Spacing, across);
            if (kind < 0.25f || row.Gap(at) < Clearance - 0.5f) continue;
            const float turn = dice.Range(0, 90);
            if (kind < 0.65f) {
                const float top = at.y + dice.Range(-1.5f, 1.0f);
                const float width = dice.Range(2.4f, 3.4f);
                GameObject& column = Prop(parent, "Column", kinds.Column, dice.Pick(c_columnColors), c_pastelGlow);
                column.GetTransform().SetPositionAndRotation({at.x, ground, at.z}, Euler({0, turn, 0}));
                column.GetTransform().SetLocalScale({width, top - ground, width});
                if (dice.Next() < 0.45f) {
                    GameObject& crystal = Prop(parent, "Crystal", kinds.Crystal, dice.Pick(c_crystalColors), c_crystalGlow);
                    crystal.GetTransform().SetPositionAndRotation({at.x, top, at.z}, Euler({0, turn, 0}));
                    crystal.GetTransform().SetLocalScale(Vec3(dice.Range(1.4f, 2.2f)));
                }
            } else {
                // A floating crystal, a little above the track and leaning.
                at.y += dice.Range(0.5f, 3.5f);
                GameObject& crystal = Prop(parent, "Crystal", kinds.Crystal, dice.Pick(c_crystalColors), c_crystalGlow);
                crystal.GetTransform().SetPositionAndRotation(at, Euler({dice.Range(-20, 20), turn, dice.Range(-20, 20)}));
                crystal.GetTransform().SetLocalScale(Vec3(dice.Range(1.2f, 2.6f)));
            }
        }
}

// Islands farther out, some above the track and some below it, each a rock with
// grass on top.
void TrackScenery::PlaceIslands(const Row& row, const Kinds& kinds, GameObject& parent) {
    int slot = 0;
    for (float d = row.Start(); d <= row.End(); d += IslandSpacing, ++slot)
        for (int side : {-1, 1}) {
            Dice dice(Seed, 2 + side, slot);
            const float size = dice.Range(2.5f, 6.0f);
            const float across = side * (Clearance + 8 + size + dice.Range(0, 22));
            Vec3 at = row.Beside(d + dice.Range(-0.4f, 0.4f) * IslandSpacing, across);
            if (row.Gap(at) < Clearance + 4 + size) continue;
            at.y += dice.Range(-9.0f, 4.0f);
            const Quat turn = Euler({0, dice.Range(0, 360), 0});
            const Vec3 scale{size, size * dice.Range(0.8f, 1.3f), size};
            GameObject& rock = Prop(parent, "Island", kinds.Rock, dice.Pick(c_rockColors), c_pastelGlow);
            rock.GetTransform().SetPositionAndRotation(at, turn);
            rock.GetTransform().SetLocalScale(scale);
            GameObject& grass = Prop(parent, "Island Grass", kinds.Grass, dice.Pick(c_grassColors), c_pastelGlow);
            grass.GetTransform().SetPositionAndRotation(at, turn);
            grass.GetTransform().SetLocalScale({size, size, size});
        }
}

}  // namespace Engine
