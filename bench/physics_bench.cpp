// What the two search structures of physics buy, each against doing the same
// exact tests without them, in the same run:
// - trigger contacts of one runner passing 1,000 gate-sized trigger volumes: a
//   fixed step with the tree of static colliders, against the same step with a
//   plain search of every pair, or of the runner against every collider;
// - a ray cast on a 10,000-triangle track mesh: the mesh's triangle tree, against
//   testing every triangle with the same ray-triangle test.
// BM_*Speedup times the ways alternately in one loop and reports the ratios as
// "speedup" counters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PairKey.h"
#include "engine/physics/RayTests.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace {

using Engine::Vec3;
using Clock = std::chrono::steady_clock;

// ---- triggers ---------------------------------------------------------------------------

constexpr int c_triggers = 1000;
constexpr float c_gateSpacing = 5;    ///< units between gates along the track
constexpr float c_runnerStep = 0.4f;  ///< units the runner moves per fixed step
constexpr float c_fixedStep = 1.0f / 60.0f;

class EnterCounter : public Engine::Component {
public:
    long* Count = nullptr;
    void OnTriggerEnter(Engine::Collider&) override { ++*Count; }
};

/// The baselines: what finding trigger contacts costs without the tree, on the same
/// colliders, with the same exact test (bounds first, then the volumes at the step's
/// end; the runner moves less than the gates are thick, so the physics' sweep takes no
/// sample in between either), the contacts kept by pair and each new one reported to
/// the components of both objects. The bodies are looked up once and each collider is
/// checked to be alive before its pair is tested, as the physics does.
class PlainTriggerSearch {
public:
    enum class Pairs { Every, RunnerAgainstAll };

    PlainTriggerSearch(Engine::Scene& scene, Pairs pairs) : _pairs(pairs) {
        for (Engine::Collider* c : scene.FindObjectsOfType<Engine::Collider>()) {
            _colliders.push_back({Engine::Handle<Engine::Collider>(c), c, c->AttachedRigidBody(), c->Bounds()});
            if (_colliders.back().Body) _moving.push_back(_colliders.size() - 1);
        }
    }

    /// Brings the bounds of what a body moves up to date (the others stay where they are).
    void Sync() {
        for (size_t i : _moving) _colliders[i].Box = _colliders[i].Raw->Bounds();
    }

    /// Finds this step's contacts and reports the new ones.
    void Report() {
        std::set<Engine::PairKey> now;
        std::vector<std::pair<Engine::Collider*, Engine::Collider*>> begun;
        auto test = [&](const Plain& a, const Plain& b) {
            // Either may be gone by now (a trigger callback may destroy anything), as
            // the physics checks for every pair too.
            if (a.Ref.TryGet() != a.Raw || b.Ref.TryGet() != b.Raw) return;
            if (!a.Raw->IsTrigger && !b.Raw->IsTrigger) return;
            if (!a.Body && !b.Body) return;
            if (a.Body && a.Body == b.Body) return;
            if (!a.Box.Overlaps(b.Box) || !_settings.LayersCollide(a.Raw->Layer(), b.Raw->Layer())) return;
            const auto& ta = a.Raw->GetTransform();
            const auto& tb = b.Raw->GetTransform();
            if (!Engine::Collider::Overlap(*a.Raw, ta.LocalToWorld(), *b.Raw, tb.LocalToWorld())) return;
            Engine::PairKey key = Engine::PairKey::Of(a.Raw->Id(), b.Raw->Id());
            now.insert(key);
            if (!_touching.count(key)) begun.emplace_back(a.Raw, b.Raw);
        };
        if (_pairs == Pairs::Every) {
            for (size_t i = 0; i < _colliders.size(); ++i)
                for (size_t j = i + 1; j < _colliders.size(); ++j) test(_colliders[i], _colliders[j]);
        } else {
            for (size_t m : _moving)
                for (size_t j = 0; j < _colliders.size(); ++j)
                    if (j != m) test(_colliders[m], _colliders[j]);
        }
        for (auto [a, b] : begun) {
            for (auto& c : a->Owner().Components()) c->OnTriggerEnter(*b);
            for (auto& c : b->Owner().Components()) c->OnTriggerEnter(*a);
        }
        _touching = std::move(now);
    }

private:
    struct Plain {
        Engine::Handle<Engine::Collider> Ref;
        Engine::Collider* Raw;
        Engine::RigidBody* Body;
        Engine::Aabb Box;
    };
    Pairs _pairs;
    Engine::PhysicsSettings _settings;
    std::vector<Plain> _colliders;
    std::vector<size_t> _moving;
    std::set<Engine::PairKey> _touching;
};

/// How a track finds its trigger contacts: through the physics (its tree of static
/// colliders), or by one of the plain searches.
enum class Search { EveryPair, RunnerAgainstAll, BroadPhase };

/// A level with gates left, centre and right along a straight track, under one
/// level object as in the game, and a kinematic runner driving back and forth.
class GateTrack {
public:
    explicit GateTrack(Search search) {
        Engine::Scene& scene = _world.GetScene();
        Engine::GameObject& level = scene.CreateObject("Level");
        Engine::GameObject& track = scene.CreateObject("Track", &level);
        for (int i = 0; i < c_triggers; ++i) {
            Engine::GameObject& gate = scene.CreateObject("Gate" + std::to_string(i), &track);
            gate.GetTransform().SetPosition({static_cast<float>(i % 3 - 1) * 2.5f, 0.5f, c_gateSpacing * static_cast<float>(i)});
            auto& box = gate.AddComponent<Engine::BoxCollider>();
            box.Size = {2, 2, 0.5f};
            box.IsTrigger = true;
            gate.AddComponent<EnterCounter>().Count = &Enters;
        }
        _runner = &scene.CreateObject("Runner", &level);
        _runner->GetTransform().SetPosition({0, 0.5f, -1});
        _runner->AddComponent<Engine::BoxCollider>();
        _runner->AddComponent<Engine::RigidBody>().IsKinematic = true;
        _runner->AddComponent<EnterCounter>().Count = &Enters;
        _system = &_world.Get<Engine::PhysicsSystem>();
        if (search != Search::BroadPhase)
            _plain = std::make_unique<PlainTriggerSearch>(
                scene, search == Search::EveryPair ? PlainTriggerSearch::Pairs::Every : PlainTriggerSearch::Pairs::RunnerAgainstAll);
        Step();
    }

    /// One fixed step after the runner moved on; returns how long the contact
    /// search and report of that step took.
    Clock::duration Step() {
        Vec3 p = _runner->GetTransform().Position();
        if (p.z > c_gateSpacing * c_triggers || p.z < -1) _direction = -_direction;
        _runner->GetTransform().SetPosition(p + Vec3(0, 0, c_runnerStep * _direction));
        _system->Simulate(c_fixedStep);
        if (_plain) _plain->Sync();
        auto t0 = Clock::now();
        if (_plain)
            _plain->Report();
        else
            _system->ReportTriggers();
        return Clock::now() - t0;
    }

    long Enters = 0;

private:
    Engine::World _world;
    Engine::GameObject* _runner = nullptr;
    Engine::PhysicsSystem* _system = nullptr;
    std::unique_ptr<PlainTriggerSearch> _plain;
    float _direction = 1;
};

void TriggerSteps(benchmark::State& state, Search search) {
    GateTrack track(search);
    long steps = 0;
    for (auto _ : state) {
        track.Step();
        ++steps;
    }
    state.counters["enters_per_100_steps"] = 100.0 * static_cast<double>(track.Enters) / static_cast<double>(steps);
}

/// Every pair of the 1,001 colliders, as a physics without any broad phase would.
void BM_TriggersEveryPair(benchmark::State& state) { TriggerSteps(state, Search::EveryPair); }
/// The stricter baseline: only the runner's collider against each other collider.
void BM_TriggersRunnerAgainstAll(benchmark::State& state) { TriggerSteps(state, Search::RunnerAgainstAll); }
void BM_TriggersBroadPhase(benchmark::State& state) { TriggerSteps(state, Search::BroadPhase); }

void BM_TriggersSpeedup(benchmark::State& state) {
    // A track for each way, so each keeps its own runner and contact history.
    // Whole steps are timed, and within them the contact search alone (the step
    // also brings every collider up to date, which no search can avoid).
    GateTrack tracks[3] = {GateTrack(Search::EveryPair), GateTrack(Search::RunnerAgainstAll), GateTrack(Search::BroadPhase)};
    Clock::duration step[3]{}, search[3]{};
    constexpr int c_stepsPerSide = 50;
    for (auto _ : state)
        for (int w = 0; w < 3; ++w) {
            auto t0 = Clock::now();
            for (int i = 0; i < c_stepsPerSide; ++i) search[w] += tracks[w].Step();
            step[w] += Clock::now() - t0;
        }
    if (tracks[0].Enters != tracks[2].Enters || tracks[1].Enters != tracks[2].Enters)
        state.SkipWithError("the ways found different contacts");
    const double steps = static_cast<double>(state.iterations()) * c_stepsPerSide;
    auto us = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / steps; };
    state.counters["step_every_pair_us"] = us(step[0]);
    state.counters["step_runner_vs_all_us"] = us(step[1]);
    state.counters["step_broad_phase_us"] = us(step[2]);
    state.counters["search_every_pair_us"] = us(search[0]);
    state.counters["search_runner_vs_all_us"] = us(search[1]);
    state.counters["search_broad_phase_us"] = us(search[2]);
    state.counters["speedup_step_vs_every_pair"] = us(step[0]) / us(step[2]);
    state.counters["speedup_step_vs_runner_vs_all"] = us(step[1]) / us(step[2]);
    state.counters["speedup_search_vs_every_pair"] = us(search[0]) / us(search[2]);
    state.counters["speedup_search_vs_runner_vs_all"] = us(search[1]) / us(search[2]);
    state.counters["enters"] = static_cast<double>(tracks[2].Enters);
}

// ---- ray casts on a mesh ---------------------------------------------------------------

constexpr int c_gridX = 50, c_gridZ = 100;  ///< 50 x 100 quads: 10,000 triangles
constexpr int c_rays = 256;

/// A rolling stretch of track, one unit per quad.
std::shared_ptr<Engine::Mesh> Terrain() {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->Name = "terrain";
    for (int z = 0; z <= c_gridZ; ++z)
        for (int x = 0; x <= c_gridX; ++x) {
            const auto fx = static_cast<float>(x), fz = static_cast<float>(z);
            mesh->Positions.emplace_back(fx, 1.5f * std::sin(fx * 0.3f) * std::cos(fz * 0.2f), fz);
            mesh->Uv2.emplace_back(fx / c_gridX, fz / c_gridZ);
        }
    std::vector<uint32_t> indices;
    auto at = [](int x, int z) { return static_cast<uint32_t>(z * (c_gridX + 1) + x); };
    for (int z = 0; z < c_gridZ; ++z)
        for (int x = 0; x < c_gridX; ++x)
            indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    mesh->SubMeshes = {indices};
    return mesh;
}

struct Ray {
    Vec3 Origin, Direction;
};

/// Rays from above at slants, as a laser or a painter aims at the track; some leave it.
std::vector<Ray> Rays() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-5, c_gridX + 5), z(-5, c_gridZ + 5), lean(-0.6f, 0.6f);
    std::vector<Ray> rays;
    for (int i = 0; i < c_rays; ++i)
        rays.push_back({{x(random), 8, z(random)}, glm::normalize(Vec3(lean(random), -1, lean(random)))});
    return rays;
}

class TerrainCollider {
public:
    TerrainCollider() {
        Engine::GameObject& o = _world.GetScene().CreateObject("Track");
        o.GetTransform().SetEulerAngles({0, 30, 0});
        Collider = &o.AddComponent<Engine::MeshCollider>();
        Collider->SetMesh(Terrain());
        ToWorld = o.GetTransform().LocalToWorld();
        Engine::RaycastHit warm;
        Collider->RaycastAt(ToWorld, {0, 10, 0}, {0, -1, 0}, 100, warm);  // builds the tree outside the timing
        for (const auto& sub : Collider->GetMesh()->SubMeshes) _indices.insert(_indices.end(), sub.begin(), sub.end());
    }
    /// The baseline: the collider's own ray-triangle test on every triangle in turn,
    /// in the mesh's space as the collider tests them; the closest hit's distance, or
    /// a negative value for none. (It leaves out what the collider works out for the
    /// one triangle hit, its normal and texture coordinates: a few tens of nanoseconds.)
    float EveryTriangle(const Ray& r, float maxDistance) const {
        Engine::Mat4 toLocal = glm::inverse(ToWorld);
        Vec3 o(toLocal * Engine::Vec4(r.Origin, 1));
        Vec3 d(toLocal * Engine::Vec4(r.Direction, 0));
        const auto& positions = Collider->GetMesh()->Positions;
        float best = -1, bestT = maxDistance;
        for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
            float t, u, v;
            if (Engine::RayTests::Triangle(o, d, positions[_indices[i]], positions[_indices[i + 1]],
                                           positions[_indices[i + 2]], bestT, t, u, v) &&
                (best < 0 || t < bestT))
                best = bestT = t;
        }
        return best;
    }
    /// Casts every ray; returns how many hit.
    int CastAll(const std::vector<Ray>& rays, bool tree) const {
        int hits = 0;
        for (const Ray& r : rays) {
            if (tree) {
                Engine::RaycastHit hit;
                hits += Collider->RaycastAt(ToWorld, r.Origin, r.Direction, 100, hit) ? 1 : 0;
                benchmark::DoNotOptimize(hit);
            } else {
                float distance = EveryTriangle(r, 100);
                hits += distance >= 0 ? 1 : 0;
                benchmark::DoNotOptimize(distance);
            }
        }
        return hits;
    }
    /// Whether both ways find the same closest hit for every ray.
    bool Agree(const std::vector<Ray>& rays) const {
        for (const Ray& r : rays) {
            Engine::RaycastHit a;
            bool ha = Collider->RaycastAt(ToWorld, r.Origin, r.Direction, 100, a);
            float b = EveryTriangle(r, 100);
            if (ha != (b >= 0) || (ha && std::abs(a.Distance - b) > 1e-4f)) return false;
        }
        return true;
    }

    Engine::MeshCollider* Collider = nullptr;
    Engine::Mat4 ToWorld{1.0f};

private:
    Engine::World _world;
    std::vector<uint32_t> _indices;  ///< every sub-mesh's triangles, as the collider numbers them
};

void MeshRays(benchmark::State& state, bool tree) {
    TerrainCollider terrain;
    const auto rays = Rays();
    int hits = 0;
    for (auto _ : state) hits = terrain.CastAll(rays, tree);
    state.SetItemsProcessed(state.iterations() * c_rays);
    state.counters["hit_share"] = static_cast<double>(hits) / c_rays;
}

void BM_MeshRayEveryTriangle(benchmark::State& state) { MeshRays(state, false); }
void BM_MeshRayTree(benchmark::State& state) { MeshRays(state, true); }

void BM_MeshRaySpeedup(benchmark::State& state) {
    TerrainCollider terrain;
    const auto rays = Rays();
    if (!terrain.Agree(rays)) {
        state.SkipWithError("the tree and the plain search disagree");
        return;
    }
    Clock::duration baseline{}, ours{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(terrain.CastAll(rays, false));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(terrain.CastAll(rays, true));
        auto t2 = Clock::now();
        baseline += t1 - t0;
        ours += t2 - t1;
    }
    const double casts = static_cast<double>(state.iterations()) * c_rays;
    const double baseUs = std::chrono::duration<double, std::micro>(baseline).count() / casts;
    const double oursUs = std::chrono::duration<double, std::micro>(ours).count() / casts;
    state.counters["every_triangle_us"] = baseUs;
    state.counters["tree_us"] = oursUs;
    state.counters["speedup"] = baseUs / oursUs;
}

BENCHMARK(BM_TriggersEveryPair);
BENCHMARK(BM_TriggersRunnerAgainstAll);
BENCHMARK(BM_TriggersBroadPhase);
BENCHMARK(BM_TriggersSpeedup);
BENCHMARK(BM_MeshRayEveryTriangle);
BENCHMARK(BM_MeshRayTree);
BENCHMARK(BM_MeshRaySpeedup);

}  // namespace
