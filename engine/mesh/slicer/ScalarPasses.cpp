#include "engine/mesh/slicer/ScalarPasses.h"

#include <algorithm>
#include <limits>

#include "engine/mesh/slicer/SettleRuns.h"

namespace Engine::MeshSlicer::Detail {
namespace {

// The running minimum and maximum as the vector passes take them, the running
// value first: where two values are equal but for the sign of a zero, or one
// is no number, this keeps the same one.
inline float Lower(float low, float x) { return low < x ? low : x; }
inline float Higher(float high, float x) { return high > x ? high : x; }
inline double Lower(double low, double x) { return low < x ? low : x; }
inline double Higher(double high, double x) { return high > x ? high : x; }
inline Vec3 Lower(const Vec3& low, const Vec3& p) { return {Lower(low.x, p.x), Lower(low.y, p.y), Lower(low.z, p.z)}; }
inline Vec3 Higher(const Vec3& high, const Vec3& p) {
    return {Higher(high.x, p.x), Higher(high.y, p.y), Higher(high.z, p.z)};
}

}  // namespace

// The vector pass takes two vertices at a time, an even one in its first lanes
// and an odd one in its second: the distances' ranges and their sum, and the
// bounds, are kept here lane by lane too, even and odd vertices apart, and put
// together in the same order, so that both passes find the very same values
// (the sum, which only says whether a distance is no number, included). Each
// distance is ((x nx + y ny) + z nz) - from.n in double precision, as the lanes
// add it.
VOREL_SLICER_NOINLINE Distances ScalarPasses::Measure(const std::vector<Vec3>& positions, const glm::dvec3 from,
                                                      const glm::dvec3 across, float* distance) {
    const size_t count = positions.size();
    const double nx = across.x, ny = across.y, nz = across.z, offset = glm::dot(from, across);
    constexpr double c_inf = std::numeric_limits<double>::infinity();
    constexpr float c_floatInf = std::numeric_limits<float>::infinity();
    double lowest[2] = {c_inf, c_inf}, highest[2] = {-c_inf, -c_inf}, sum[2] = {0, 0};
    Vec3 lows[2] = {Vec3(c_floatInf), Vec3(c_floatInf)}, highs[2] = {Vec3(-c_floatInf), Vec3(-c_floatInf)};
    auto distanceOf = [&](const Vec3& p) {
        return static_cast<double>(p.x) * nx + static_cast<double>(p.y) * ny + static_cast<double>(p.z) * nz - offset;
    };
    // The bounds and the distances in loops of their own: together they keep
    // more running values than there are registers.
    const size_t pairs = count / 2 * 2;
    for (size_t v = 0; v < pairs; v += 2)
        for (size_t lane = 0; lane < 2; ++lane) {
            const Vec3& p = positions[v + lane];
            lows[lane] = Lower(lows[lane], p);
            highs[lane] = Higher(highs[lane], p);
        }
    for (size_t v = 0; v < pairs; v += 2)
        for (size_t lane = 0; lane < 2; ++lane) {
            const double d = distanceOf(positions[v + lane]);
            lowest[lane] = Lower(lowest[lane], d);
            highest[lane] = Higher(highest[lane], d);
            sum[lane] += d;
            distance[v + lane] = static_cast<float>(d);
        }
    Vec3 least(c_floatInf), most(-c_floatInf);
    for (size_t lane = 0; lane < 2; ++lane) {
        least = glm::min(least, lows[lane]);
        most = glm::max(most, highs[lane]);
    }
    return FinishMeasure(positions, pairs, across, offset, distance,
                         {{lowest[0], lowest[1]}, {highest[0], highest[1]}, {sum[0], sum[1]}}, least, most);
}

VOREL_SLICER_NOINLINE std::array<uint32_t, 2> ScalarPasses::Settle(size_t count, const float band,
                                                                    SliceScratch& scratch) {
    const float* distance = scratch.Distance.data();
    uint32_t* where = scratch.Where.data();
    SettleRuns runs(scratch);
    // Four at a time with one branch, seldom taken, where a run ends.
    uint32_t previous = 0;  // no side: the first vertex starts a run
    size_t v = 0;
    for (; v + 4 <= count; v += 4) {
        const uint32_t a = SideOf(distance[v], band), b = SideOf(distance[v + 1], band);
        const uint32_t c = SideOf(distance[v + 2], band), d = SideOf(distance[v + 3], band);
        where[v] = a, where[v + 1] = b, where[v + 2] = c, where[v + 3] = d;
        if (((a ^ previous) | (b ^ a) | (c ^ b) | (d ^ c)) != 0) [[unlikely]]
            for (size_t k = v; k < v + 4; ++k)
                if (where[k] != (k == v ? previous : where[k - 1])) runs.Start(k, where[k]);
        previous = d;
    }
    for (; v < count; ++v) {
        const uint32_t side = SideOf(distance[v], band);
        where[v] = side;
        if (side != previous) runs.Start(v, side);
        previous = side;
    }
    const std::array<uint32_t, 2> settled = runs.End(count);
    ForEachRun(scratch, where, settled, [](uint32_t* to, uint32_t start, uint32_t length) {
        for (uint32_t k = 0; k < length; ++k) to[k] = start + k;
    });
    return settled;
}

}  // namespace Engine::MeshSlicer::Detail
