// What a sample of a track costs on top of the bare curve: the arc-length look-up
// and the frame, against evaluating the curve at the same places; and what the
// nearest-point search costs against a sample, since gates call it only now and then.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineCurve.h"

namespace {

constexpr int c_points = 100;  ///< a long level: a point every 10 units
constexpr int c_queries = 256;

std::vector<Engine::Vec3> Track() {
    std::vector<Engine::Vec3> points;
    for (int i = 0; i < c_points; ++i) {
        const float z = 10.0f * static_cast<float>(i);
        points.emplace_back(6.0f * std::sin(z / 40.0f), 0.05f * z, z);
    }
    return points;
}

void BM_CurveEvaluate(benchmark::State& state) {
    Engine::SplineCurve curve;
    curve.Build(Track(), false);
    Engine::Vec3 position, derivative;
    for (auto _ : state)
        for (int i = 0; i < c_queries; ++i) {
            const float at = static_cast<float>(i) / c_queries * static_cast<float>(curve.SegmentCount());
            const auto segment = static_cast<size_t>(at);
            curve.Evaluate(segment, at - static_cast<float>(segment), position, derivative);
            benchmark::DoNotOptimize(position);
            benchmark::DoNotOptimize(derivative);
        }
    state.SetItemsProcessed(state.iterations() * c_queries);
}

void BM_SplineEvaluate(benchmark::State& state) {
    Engine::World world;
    auto& spline = world.GetScene().CreateObject("Track").AddComponent<Engine::Spline>();
    spline.SetPoints(Track());
    benchmark::DoNotOptimize(spline.Length());  // the table is built outside the timing
    for (auto _ : state)
        for (int i = 0; i < c_queries; ++i) benchmark::DoNotOptimize(spline.Evaluate(static_cast<double>(i) / c_queries));
    state.SetItemsProcessed(state.iterations() * c_queries);
}

void BM_SplineProject(benchmark::State& state) {
    Engine::World world;
    auto& spline = world.GetScene().CreateObject("Track").AddComponent<Engine::Spline>();
    spline.SetPoints(Track());
    std::vector<Engine::Vec3> near;
    for (int i = 0; i < c_queries; ++i) near.push_back(spline.Evaluate(static_cast<double>(i) / c_queries).Offset({1.5f, 0}));
    for (auto _ : state)
        for (const auto& p : near) benchmark::DoNotOptimize(spline.Project(p));
    state.SetItemsProcessed(state.iterations() * c_queries);
}

BENCHMARK(BM_CurveEvaluate);
BENCHMARK(BM_SplineEvaluate);
BENCHMARK(BM_SplineProject);

}  // namespace
