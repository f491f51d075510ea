// What a slice costs: against copying the mesh's vertex and index arrays (the
// floor: a slice reads and writes every one of them at least once), and, when
// CGAL is installed, against its plane clip of the same mesh. On a smooth
// sphere of about 1,000, 10,000 and 100,000 triangles, and on the game's gems
// with their facets in finer grids, about 1,000 and 10,000 triangles, cut as
// the game cuts them (BM_Gem...). BM_SliceOverCopy and BM_GemSliceOverCopy time
// the copy and the slice in turns in one loop and report their ratio as the
// "slice_over_copy" counter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/Shapes.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef VOREL_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

#ifdef __GLIBC__
// By default glibc maps every block over 128 KiB afresh and hands freed memory
// back, so each copy and each slice of the larger meshes would pay the kernel's
// page faults on arrays it just got, and how many depends on the heap's state
// after the benchmarks before it: figures from one run to the next, and from one
// order of benchmarks to another, were up to four times apart. Kept blocks make
// both sides measure their own work, and the figures repeatable.
const bool c_heapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    return true;
}();
#endif

// A plane through the middle, tilted so that it meets no vertex of the sphere.
const Engine::Vec3 c_point{0.013f, 0.021f, -0.017f};
const Engine::Vec3 c_normal = glm::normalize(Engine::Vec3(0.31f, 1.0f, 0.17f));

// A UV sphere of about `triangles` triangles (2 x segments x (rings - 1), with
// twice as many segments as rings), made once per size. Kept to the end of the
// process: meshes are engine objects, whose slot table may go first at exit.
const Engine::Mesh& SphereOf(int64_t triangles) {
    static auto* made = new std::map<int64_t, std::unique_ptr<Engine::Mesh>>;
    auto& mesh = (*made)[triangles];
    if (!mesh) {
        int rings = static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / 4)));
        mesh = Engine::Shapes::Sphere(1, rings, 2 * rings);
    }
    return *mesh;
}

// A faceted gem as the game cuts it, at a size the game never meets: each
// facet's triangles split into a grid (flat and closed as the stone is, with a
// vertex set for each facet), so that its slice has as many triangles near the
// plane as the sphere's of the same size. The game's cut markers stand upright
// across the gem's width (their normal along x), at shares of its half-width;
// some of them line up with the stone's corners and edges.
struct GemCase {
    const char* Name;
    Engine::GemCut Cut;
    float Share;  ///< the plane's place along x as a share of the half-width; c_throughGirdle for the girdle's edge
};
// Through the girdle's upright edge at the front's side: those of the front and
// back lie in the plane, with a grid corner every step along them, and the
// facets beside them meet the plane at their corners alone.
constexpr float c_throughGirdle = -1;
// The Asscher's marker of the levels lies between the corners (0.26 of the
// half-width 0.4 of a gem 0.8 across); the Asscher's and the Octa's girdles
// have upright edges at 0.68 and 0.41 of theirs.
const GemCase c_gemCases[] = {
    {"asscher_marker", Engine::GemCut::Asscher, 0.65f},
    {"asscher_girdle_edge", Engine::GemCut::Asscher, c_throughGirdle},
    {"octa_girdle_edge", Engine::GemCut::Octa, c_throughGirdle},
};
constexpr int64_t c_gemCaseCount = static_cast<int64_t>(std::size(c_gemCases));

// The gem of case `which` at about `triangles` triangles, made once.
const Engine::Mesh& GemOf(int64_t triangles, int64_t which) {
    static auto* made = new std::map<std::pair<int64_t, int64_t>, std::unique_ptr<Engine::Mesh>>;
    auto& mesh = (*made)[{triangles, which}];
    if (!mesh) {
        const Engine::GemCut cut = c_gemCases[which].Cut;
        const double facets = static_cast<double>(Engine::Shapes::Gem(cut)->TriangleCount());
        const int steps = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / facets))));
        mesh = Engine::Shapes::Gem(cut, steps);
    }
    return *mesh;
}

struct CutPlane {
    Engine::Vec3 Point, Normal;
};

// The plane of gem case `which`: upright, across x. The girdle's front facet
// is the one farthest along z; its upright edge on the +x side is its corners'
// greatest x.
CutPlane GemPlaneOf(const Engine::Mesh& gem, int64_t which) {
    auto [lo, hi] = gem.Bounds();
    float x = c_gemCases[which].Share * hi.x;
    if (c_gemCases[which].Share == c_throughGirdle) {
        x = 0;
        for (const auto& p : gem.Positions)
            if (p.z == hi.z) x = std::max(x, p.x);
    }
    return {Engine::Vec3(x, 0, 0), Engine::Vec3(1, 0, 0)};
}

// The floor: the mesh's vertex and index arrays copied into a new mesh.
void CopyArrays(const Engine::Mesh& mesh) {
    Engine::Mesh copy;
    copy.Positions = mesh.Positions;
    copy.Normals = mesh.Normals;
    copy.Uv = mesh.Uv;
    copy.Uv2 = mesh.Uv2;
    copy.SubMeshes = mesh.SubMeshes;
    benchmark::DoNotOptimize(copy.Positions.data());
    benchmark::DoNotOptimize(copy.SubMeshes.data());
    benchmark::ClobberMemory();
}

void SliceOnce(const Engine::Mesh& mesh, const CutPlane& plane) {
    auto hull = Engine::MeshSlicer::Slice(mesh, plane.Point, plane.Normal);
    benchmark::DoNotOptimize(hull->Upper->Positions.data());
    benchmark::DoNotOptimize(hull->Lower->Positions.data());
}

const CutPlane c_spherePlane{c_point, c_normal};

void CountTriangles(benchmark::State& state, const Engine::Mesh& mesh) {
    state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
}

// The copy and the slice of one mesh in turns within one loop, a batch of each
// at a time (so that reading the clock stays out of the figures), with their
// ratio as a counter: on a shared machine the load moves between two separate
// benchmarks, and here it weighs on both sides alike.
void SliceOverCopy(benchmark::State& state, const Engine::Mesh& mesh, const CutPlane& plane) {
    using Clock = std::chrono::steady_clock;
    constexpr int c_batch = 32;
    Clock::duration copying{}, slicing{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < c_batch; ++i) CopyArrays(mesh);
        const auto t1 = Clock::now();
        for (int i = 0; i < c_batch; ++i) SliceOnce(mesh, plane);
        const auto t2 = Clock::now();
        copying += t1 - t0;
        slicing += t2 - t1;
    }
    const double each = static_cast<double>(state.iterations()) * c_batch;
    const double copyUs = std::chrono::duration<double, std::micro>(copying).count() / each;
    const double sliceUs = std::chrono::duration<double, std::micro>(slicing).count() / each;
    state.counters["copy_us"] = copyUs;
    state.counters["slice_us"] = sliceUs;
    state.counters["slice_over_copy"] = sliceUs / copyUs;
    CountTriangles(state, mesh);
}

void BM_CopyArrays(benchmark::State& state) {
    const Engine::Mesh& mesh = SphereOf(state.range(0));
    for (auto _ : state) CopyArrays(mesh);
    CountTriangles(state, mesh);
}

void BM_Slice(benchmark::State& state) {
    const Engine::Mesh& mesh = SphereOf(state.range(0));
    for (auto _ : state) SliceOnce(mesh, c_spherePlane);
    CountTriangles(state, mesh);
}

void BM_SliceOverCopy(benchmark::State& state) { SliceOverCopy(state, SphereOf(state.range(0)), c_spherePlane); }

BENCHMARK(BM_CopyArrays)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Slice)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliceOverCopy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The gems' benchmarks take the size and the case, and are labelled with the case.
void GemArgs(benchmark::internal::Benchmark* b) {
    for (int64_t which = 0; which < c_gemCaseCount; ++which)
        for (int64_t triangles : {1000, 10000}) b->Args({triangles, which});
    b->ArgNames({"triangles", "case"})->Unit(benchmark::kMicrosecond);
}

const Engine::Mesh& GemOf(const benchmark::State& state) {
    return GemOf(state.range(0), state.range(1));
}

void BM_GemCopyArrays(benchmark::State& state) {
    const Engine::Mesh& gem = GemOf(state);
    state.SetLabel(c_gemCases[state.range(1)].Name);
    for (auto _ : state) CopyArrays(gem);
    CountTriangles(state, gem);
}

void BM_GemSlice(benchmark::State& state) {
    const Engine::Mesh& gem = GemOf(state);
    const CutPlane plane = GemPlaneOf(gem, state.range(1));
    state.SetLabel(c_gemCases[state.range(1)].Name);
    for (auto _ : state) SliceOnce(gem, plane);
    CountTriangles(state, gem);
}

void BM_GemSliceOverCopy(benchmark::State& state) {
    const Engine::Mesh& gem = GemOf(state);
    state.SetLabel(c_gemCases[state.range(1)].Name);
    SliceOverCopy(state, gem, GemPlaneOf(gem, state.range(1)));
}

BENCHMARK(BM_GemCopyArrays)->Apply(GemArgs);
BENCHMARK(BM_GemSlice)->Apply(GemArgs);
BENCHMARK(BM_GemSliceOverCopy)->Apply(GemArgs);

#ifdef VOREL_HAVE_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;

// A mesh as one closed surface: CGAL needs shared vertices, so the copies of a
// point (at the sphere's seam and poles, along a gem's creases, where each facet
// has its own) are merged, by position to a 1e-5 grid. Made once per mesh.
const SurfaceMesh& SurfaceOf(const Engine::Mesh& mesh) {
    static std::map<const Engine::Mesh*, SurfaceMesh> made;
    auto found = made.find(&mesh);
    if (found != made.end()) return found->second;
    SurfaceMesh surface;
    std::map<std::tuple<long, long, long>, SurfaceMesh::Vertex_index> merged;
    std::vector<SurfaceMesh::Vertex_index> vertexOf;
    for (auto& p : mesh.Positions) {
        auto key = std::make_tuple(std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5));
        auto [it, added] = merged.try_emplace(key);
        if (added) it->second = surface.add_vertex(Kernel::Point_3(p.x, p.y, p.z));
        vertexOf.push_back(it->second);
    }
    auto indices = mesh.AllIndices();
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        surface.add_face(vertexOf[indices[i]], vertexOf[indices[i + 1]], vertexOf[indices[i + 2]]);
    return made.emplace(&mesh, std::move(surface)).first->second;
}

// CGAL keeps the side the plane's normal points away from, closed over the cut
// (one hull, where our slice makes two).
void CgalClip(benchmark::State& state, const Engine::Mesh& mesh, const CutPlane& cut) {
    const SurfaceMesh& surface = SurfaceOf(mesh);
    if (!CGAL::is_closed(surface)) {
        state.SkipWithError("the merged mesh is not closed");
        return;
    }
    Kernel::Plane_3 plane(Kernel::Point_3(cut.Point.x, cut.Point.y, cut.Point.z),
                          Kernel::Vector_3(cut.Normal.x, cut.Normal.y, cut.Normal.z));
    for (auto _ : state) {
        state.PauseTiming();
        SurfaceMesh copy = surface;
        state.ResumeTiming();
        CGAL::Polygon_mesh_processing::clip(copy, plane, CGAL::parameters::clip_volume(true));
        benchmark::DoNotOptimize(copy.number_of_faces());
    }
    state.counters["triangles"] = static_cast<double>(surface.number_of_faces());
}

void BM_CgalClip(benchmark::State& state) { CgalClip(state, SphereOf(state.range(0)), c_spherePlane); }

void BM_GemCgalClip(benchmark::State& state) {
    const Engine::Mesh& gem = GemOf(state);
    state.SetLabel(c_gemCases[state.range(1)].Name);
    CgalClip(state, gem, GemPlaneOf(gem, state.range(1)));
}

BENCHMARK(BM_CgalClip)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GemCgalClip)->Apply(GemArgs);
#endif

}  // namespace
