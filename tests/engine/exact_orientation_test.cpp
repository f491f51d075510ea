// The exact orientation tests against integer arithmetic: points on a grid of
// a power-of-two step are integers times that step, so the sign of the same
// expression in 128-bit integers is the true one. The points are taken on or
// nearly on one line, where the error of plain doubles can swallow the answer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "engine/mesh/ExactOrientation.h"

using namespace Engine;

namespace {

// 128-bit integers, a GCC and Clang extension: the reference, not the engine's code.
__extension__ typedef __int128 Wide;

int SignOf(Wide value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

}  // namespace

// Points near (0.5, 0.5) on a grid of 2^-53 against (12, 12) and (24, 24): all
// nearly on one line, and integers in units of the grid, whose products fit in
// 128 bits. Plain doubles get many of their signs wrong.
TEST(ExactOrientation, TurnHasTheSignOfTheExactAreaWherePlainDoublesFail) {
    const double step = std::ldexp(1.0, -53);
    const int64_t half = int64_t{1} << 52, twelve = 12 * (int64_t{1} << 53), twentyFour = 2 * twelve;
    const glm::dvec2 b(12, 12), c(24, 24);
    int plainWrong = 0;
    for (int64_t i = 0; i < 128; ++i)
        for (int64_t j = 0; j < 128; ++j) {
            const glm::dvec2 a(0.5 + i * step, 0.5 + j * step);
            const Wide exact = static_cast<Wide>(half + i - twentyFour) * (twelve - twentyFour) -
                               static_cast<Wide>(half + j - twentyFour) * (twelve - twentyFour);
            ASSERT_EQ(ExactOrientation::Turn(a, b, c), SignOf(exact)) << i << ", " << j;
            // A turn of the corners keeps the sign, a swap of two flips it.
            ASSERT_EQ(ExactOrientation::Turn(b, c, a), SignOf(exact)) << i << ", " << j;
            ASSERT_EQ(ExactOrientation::Turn(b, a, c), -SignOf(exact)) << i << ", " << j;
            const double plain = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
            plainWrong += (plain > 0 ? 1 : (plain < 0 ? -1 : 0)) != SignOf(exact);
        }
    EXPECT_GT(plainWrong, 1000) << "the cases should be ones that plain doubles get wrong";
}

// Single-precision points with 24-bit integer coordinates (times 2^-10) and an
// axis of 24-bit integers: the triple product fits in 128 bits.
TEST(ExactOrientation, TurnAboutAnAxisAndOnOneLineAreExactForSinglePrecisionPoints) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int32_t> coordinate(-(1 << 23) + 1, (1 << 23) - 1), small(-40, 40), nudge(-1, 1);
    const float step = std::ldexp(1.0f, -10);
    int onLines = 0;
    for (int i = 0; i < 20000; ++i) {
        int64_t a[3], b[3], c[3], n[3];
        // b - a small, c on the line through them (a multiple of b - a) or a unit off it.
        for (int k = 0; k < 3; ++k) {
            a[k] = coordinate(rng) / 4;
            b[k] = a[k] + small(rng) * 1024;
            n[k] = coordinate(rng);
        }
        const int64_t m = small(rng);
        for (int k = 0; k < 3; ++k) c[k] = a[k] + (b[k] - a[k]) * m + (i % 3 == 0 ? 0 : nudge(rng));
        const int64_t u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const Wide cross[3] = {static_cast<Wide>(u[1]) * v[2] - static_cast<Wide>(u[2]) * v[1],
                                   static_cast<Wide>(u[2]) * v[0] - static_cast<Wide>(u[0]) * v[2],
                                   static_cast<Wide>(u[0]) * v[1] - static_cast<Wide>(u[1]) * v[0]};
        const Wide triple = cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2];
        auto point = [&](const int64_t* p) { return Vec3(p[0] * step, p[1] * step, p[2] * step); };
        const Vec3 pa = point(a), pb = point(b), pc = point(c);
        const Vec3 axis(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
        ASSERT_EQ(ExactOrientation::TurnAbout(pa, pb, pc, axis), SignOf(triple)) << "case " << i;
        ASSERT_EQ(ExactOrientation::TurnAbout(pa, pc, pb, axis), -SignOf(triple)) << "case " << i;
        const bool onALine = cross[0] == 0 && cross[1] == 0 && cross[2] == 0;
        ASSERT_EQ(ExactOrientation::OnOneLine(pa, pb, pc), onALine) << "case " << i;
        onLines += onALine;
    }
    // Both answers of OnOneLine were asked for, and the exact sums worked for
    // every point on a line, which no bound on the error can tell from zero.
    EXPECT_GT(onLines, 1000);
}

// The same far apart in single precision: corners near (0.5, 0.5, 0.5) on its
// grid of 2^-24 against 2^29 and 2^30 along the diagonal, about a skew axis.
// In units of the grid the corners are integers of up to 55 bits.
TEST(ExactOrientation, TurnAboutHasTheSignOfTheExactProductWherePlainDoublesFail) {
    const float step = std::ldexp(1.0f, -24);
    const int64_t half = int64_t{1} << 23, far = int64_t{1} << 53, farther = int64_t{1} << 54;
    const Vec3 b(std::ldexp(1.0f, 29)), c(std::ldexp(1.0f, 30)), axis(3, -5, 7);
    int plainWrong = 0;
    for (int64_t i = 0; i < 24; ++i)
        for (int64_t j = 0; j < 24; ++j)
            for (int64_t k = 0; k < 24; ++k) {
                const Vec3 a(0.5f + static_cast<float>(i) * step, 0.5f + static_cast<float>(j) * step,
                             0.5f + static_cast<float>(k) * step);
                const int64_t at[3] = {half + i, half + j, half + k};
                Wide u[3], v[3];
                for (int n = 0; n < 3; ++n) u[n] = far - at[n], v[n] = farther - at[n];
                const Wide triple = 3 * (u[1] * v[2] - u[2] * v[1]) - 5 * (u[2] * v[0] - u[0] * v[2]) +
                                    7 * (u[0] * v[1] - u[1] * v[0]);
                ASSERT_EQ(ExactOrientation::TurnAbout(a, b, c, axis), SignOf(triple)) << i << ", " << j << ", " << k;
                const glm::dvec3 du = glm::dvec3(b) - glm::dvec3(a), dv = glm::dvec3(c) - glm::dvec3(a);
                const double plain = glm::dot(glm::cross(du, dv), glm::dvec3(axis));
                plainWrong += (plain > 0 ? 1 : (plain < 0 ? -1 : 0)) != SignOf(triple);
            }
    EXPECT_GT(plainWrong, 100) << "the cases should be ones that plain doubles get wrong";
}
