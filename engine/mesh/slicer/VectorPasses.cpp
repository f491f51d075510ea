#include "engine/mesh/slicer/VectorPasses.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/mesh/slicer/SettleRuns.h"

namespace Engine::MeshSlicer::Detail {
namespace {

// Their running minima and maxima are written with the running value first
// (`low < x ? low : x`), the order of SSE's own min and max, which then need no
// copy of either.
using Float2 = float __attribute__((vector_size(8)));
using Float4 = float __attribute__((vector_size(16)));
using Double2 = double __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));
using Int4 = int32_t __attribute__((vector_size(16)));
using Word4 = uint32_t __attribute__((vector_size(16)));

}  // namespace

// As p.n - from.n rather than (p - from).n: it rounds to a step of the
// coordinates' size in double rather than of the distance's, far below the
// tolerance around the plane, and two vertices' six coordinates then go into
// three products as they lie in memory. The bounds come from the same loads.
VOREL_SLICER_NOINLINE Distances VectorPasses::Measure(const std::vector<Vec3>& positions, const glm::dvec3 from,
                                                      const glm::dvec3 across, float* distance) {
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    const size_t count = positions.size();
    const float* p = &positions.data()->x;
    const double nx = across.x, ny = across.y, nz = across.z, offset = glm::dot(from, across);
    // The normal as it lines up with two vertices' coordinates: x y, z x, y z.
    const Double2 xy{nx, ny}, zx{nz, nx}, yz{ny, nz};
    constexpr double c_inf = std::numeric_limits<double>::infinity();
    constexpr float c_floatInf = std::numeric_limits<float>::infinity();
    Double2 lowest = Double2{} + c_inf, highest = Double2{} - c_inf;
    // The bounds lane by lane of the two loads below: x y z x and z x y z.
    Float4 lows[2] = {Float4{} + c_floatInf, Float4{} + c_floatInf};
    Float4 highs[2] = {Float4{} - c_floatInf, Float4{} - c_floatInf};
    // A distance that is no number would slip past the minima and maxima, but
    // not past their sum (which the distances of finite positions, the only
    // ones asked about, cannot overflow).
    Double2 sum{};
    size_t v = 0;
    for (; v + 2 <= count; v += 2, p += 6) {
        // x y z of one vertex and x of the next, then z x y z: converted as
        // they lie (half of a vector at a time), with no gathering of lanes.
        Float4 first, second;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&second, p + 2, sizeof second);
        lows[0] = lows[0] < first ? lows[0] : first;
        lows[1] = lows[1] < second ? lows[1] : second;
        highs[0] = highs[0] > first ? highs[0] : first;
        highs[1] = highs[1] > second ? highs[1] : second;
        const Double4 low = __builtin_convertvector(first, Double4), high = __builtin_convertvector(second, Double4);
        const Double2 a = __builtin_shufflevector(low, low, 0, 1) * xy;
        const Double2 b = __builtin_shufflevector(high, high, 0, 1) * zx;
        const Double2 c = __builtin_shufflevector(high, high, 2, 3) * yz;
        const Double2 d = __builtin_shufflevector(a, b, 0, 3) + __builtin_shufflevector(a, c, 1, 2) +
                          __builtin_shufflevector(b, c, 0, 3) - offset;
        lowest = lowest < d ? lowest : d;
        highest = highest > d ? highest : d;
        sum += d;
        const Float2 kept = __builtin_convertvector(d, Float2);
        std::memcpy(distance + v, &kept, sizeof kept);
    }
    // Each lane's coordinate: 0 for x, 1 for y, 2 for z.
    constexpr int c_axisOf[2][4] = {{0, 1, 2, 0}, {2, 0, 1, 2}};
    Vec3 least(c_floatInf), most(-c_floatInf);
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 4; ++k) {
            const int axis = c_axisOf[h][k];
            least[axis] = std::min(least[axis], lows[h][k]);
            most[axis] = std::max(most[axis], highs[h][k]);
        }
    return FinishMeasure(positions, v, across, offset, distance,
                         {{lowest[0], lowest[1]}, {highest[0], highest[1]}, {sum[0], sum[1]}}, least, most);
}

// A first pass writes the sides alone, four at a time with one branch, seldom
// taken, where a run ends and the next begins. A second fills in each run's
// places as a count from its first, so that neither pass counts vertex by vertex.
VOREL_SLICER_NOINLINE std::array<uint32_t, 2> VectorPasses::Settle(size_t count, const float band,
                                                                    SliceScratch& scratch) {
    const float* distance = scratch.Distance.data();
    uint32_t* where = scratch.Where.data();
    SettleRuns runs(scratch);
    const Int4 none{};
    Int4 previous{};
    size_t v = 0;
    for (; v + 4 <= count; v += 4) {
        Float4 d;
        std::memcpy(&d, distance + v, sizeof d);
        const Int4 side = (3 + 2 * (d > band) + (d < -band)) << 30;  // the comparisons give -1 for yes
        std::memcpy(where + v, &side, sizeof side);
        // Each side against the one before it: the last four's last, and this
        // four's first three, put together from two shifts across the lanes (SSE2
        // has no shuffle that takes lanes from two vectors in one step).
        const Int4 before =
            __builtin_shufflevector(side, none, 4, 0, 1, 2) | __builtin_shufflevector(previous, none, 3, 4, 4, 4);
        const Int4 changed = side != before;
        uint64_t halves[2];
        std::memcpy(halves, &changed, sizeof halves);
        // The sides read back from the words just stored, so that the loop
        // keeps its vectors in registers rather than where a lane can be read.
        if ((halves[0] | halves[1]) != 0) [[unlikely]]
            for (size_t k = v, until = v + 4; k < until; ++k)
                if (k == 0 || where[k] != where[k - 1]) runs.Start(k, where[k]);
        previous = side;
    }
    for (; v < count; ++v) {
        where[v] = SideOf(distance[v], band);
        if (v == 0 || where[v] != where[v - 1]) runs.Start(v, where[v]);
    }
    const std::array<uint32_t, 2> settled = runs.End(count);
    ForEachRun(scratch, where, settled, [](uint32_t* to, uint32_t start, uint32_t length) {
        Word4 words = Word4{0, 1, 2, 3} + start;
        uint32_t k = 0;
        for (; k + 4 <= length; k += 4, words += 4) std::memcpy(to + k, &words, sizeof words);
        for (; k < length; ++k) to[k] = start + k;
    });
    return settled;
}

}  // namespace Engine::MeshSlicer::Detail
