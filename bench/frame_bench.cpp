// What the frame loop adds on top of the per-frame calls themselves: one frame of
// 10,000 components whose per-frame step is empty, against a plain loop making
// the same virtual calls on the same objects.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"

namespace {

class Empty : public Engine::Component {
public:
    void Update() override { benchmark::ClobberMemory(); }
};

constexpr int c_components = 10000;

void BM_PlainVirtualLoop(benchmark::State& state) {
    Engine::World world;
    std::vector<Engine::Component*> components;
    for (int i = 0; i < c_components; ++i)
        components.push_back(&world.GetScene().CreateObject("o").AddComponent<Empty>());
    for (auto _ : state)
        for (auto* c : components) c->Update();
    state.SetItemsProcessed(state.iterations() * c_components);
}

void BM_EngineFrame(benchmark::State& state) {
    Engine::World world;
    for (int i = 0; i < c_components; ++i) world.GetScene().CreateObject("o").AddComponent<Empty>();
    world.Step(1.0f / 60.0f);  // first frame: creation and start-up
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * c_components);
}

BENCHMARK(BM_PlainVirtualLoop);
BENCHMARK(BM_EngineFrame);

}  // namespace
