// What a slice of a smooth mesh costs: against copying the mesh's vertex and
// index arrays (the floor: a slice reads and writes every one of them at least
// once), and, when CGAL is installed, against its plane clip of the same
// sphere. Sizes of about 1,000, 10,000 and 100,000 triangles. BM_SliceOverCopy
// times the copy and the slice in turns in one loop and reports their ratio as
// the "slice_over_copy" counter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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

void SliceOnce(const Engine::Mesh& mesh) {
    auto hull = Engine::MeshSlicer::Slice(mesh, c_point, c_normal);
    benchmark::DoNotOptimize(hull->Upper->Positions.data());
    benchmark::DoNotOptimize(hull->Lower->Positions.data());
}

void BM_CopyArrays(benchmark::State& state) {
    const Engine::Mesh& mesh = SphereOf(state.range(0));
    for (auto _ : state) CopyArrays(mesh);
    state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
}

void BM_Slice(benchmark::State& state) {
    const Engine::Mesh& mesh = SphereOf(state.range(0));
    for (auto _ : state) SliceOnce(mesh);
    state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
}

// The copy and the slice of one size in turns within one loop, a batch of each
// at a time (so that reading the clock stays out of the figures), with their
// ratio as a counter: on a shared machine the load moves between two separate
// benchmarks, and here it weighs on both sides alike.
void BM_SliceOverCopy(benchmark::State& state) {
    const Engine::Mesh& mesh = SphereOf(state.range(0));
    using Clock = std::chrono::steady_clock;
    constexpr int c_batch = 32;
    Clock::duration copying{}, slicing{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < c_batch; ++i) CopyArrays(mesh);
        const auto t1 = Clock::now();
        for (int i = 0; i < c_batch; ++i) SliceOnce(mesh);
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
    state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
}

BENCHMARK(BM_CopyArrays)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Slice)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliceOverCopy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

#ifdef VOREL_HAVE_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;

// The same sphere as one closed surface: CGAL needs shared vertices, so the
// copies at the seam and the poles are merged (by position, to a 1e-5 grid).
const SurfaceMesh& SurfaceSphereOf(int64_t triangles) {
    static std::map<int64_t, SurfaceMesh> made;
    auto found = made.find(triangles);
    if (found != made.end()) return found->second;
    const Engine::Mesh& mesh = SphereOf(triangles);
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
    return made.emplace(triangles, std::move(surface)).first->second;
}

// CGAL keeps the side the plane's normal points away from, closed over the cut
// (one hull, where our slice makes two).
void BM_CgalClip(benchmark::State& state) {
    const SurfaceMesh& sphere = SurfaceSphereOf(state.range(0));
    if (!CGAL::is_closed(sphere)) {
        state.SkipWithError("the merged sphere is not closed");
        return;
    }
    Kernel::Plane_3 plane(Kernel::Point_3(c_point.x, c_point.y, c_point.z),
                          Kernel::Vector_3(c_normal.x, c_normal.y, c_normal.z));
    for (auto _ : state) {
        state.PauseTiming();
        SurfaceMesh copy = sphere;
        state.ResumeTiming();
        CGAL::Polygon_mesh_processing::clip(copy, plane, CGAL::parameters::clip_volume(true));
        benchmark::DoNotOptimize(copy.number_of_faces());
    }
    state.counters["triangles"] = static_cast<double>(sphere.number_of_faces());
}

BENCHMARK(BM_CgalClip)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
