// Colour ramps: blending between keys, flat ends, unordered keys.

#include <gtest/gtest.h>

#include "engine/render/Gradient.h"

namespace {

using Engine::Gradient;
using Engine::Rgba;

void ExpectColor(const Rgba& got, const Rgba& want, float at) {
    EXPECT_NEAR(got.r, want.r, 1e-6f) << "t=" << at;
    EXPECT_NEAR(got.g, want.g, 1e-6f) << "t=" << at;
    EXPECT_NEAR(got.b, want.b, 1e-6f) << "t=" << at;
    EXPECT_NEAR(got.a, want.a, 1e-6f) << "t=" << at;
}

TEST(GradientTest, BlendsBetweenNeighbouringKeysWhateverTheirOrder) {
    // Listed out of order on purpose: designers add keys where they please.
    Gradient g{{{1.0f, {0, 0, 1, 1}}, {0.2f, {1, 0, 0, 1}}, {0.6f, {0, 1, 0, 0}}}};
    struct Case {
        float t;
        Rgba want;
    } cases[] = {
        {-1.0f, {1, 0, 0, 1}},       // before the first key: held
        {0.0f, {1, 0, 0, 1}},
        {0.2f, {1, 0, 0, 1}},        // on a key
        {0.4f, {0.5f, 0.5f, 0, 0.5f}},
        {0.6f, {0, 1, 0, 0}},
        {0.9f, {0, 0.25f, 0.75f, 0.75f}},
        {1.0f, {0, 0, 1, 1}},
        {7.0f, {0, 0, 1, 1}},        // clamped
    };
    for (const auto& c : cases) ExpectColor(g.Evaluate(c.t), c.want, c.t);
}

TEST(GradientTest, DegenerateRamps) {
    ExpectColor(Gradient{}.Evaluate(0.3f), Rgba{1, 1, 1, 1}, 0.3f);
    Gradient single{{{0.5f, {0.1f, 0.2f, 0.3f, 0.4f}}}};
    for (float t : {0.0f, 0.5f, 1.0f}) ExpectColor(single.Evaluate(t), {0.1f, 0.2f, 0.3f, 0.4f}, t);
    // Two keys at one time: no division by a zero span, the first listed wins.
    Gradient twin{{{0.5f, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}}};
    ExpectColor(twin.Evaluate(0.5f), {1, 0, 0, 1}, 0.5f);
}

}  // namespace
