#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/FloatText.h"

namespace {

using Engine::FloatText::Shortest;
using Engine::FloatText::ShortestFixed;

std::string ToChars(float value) {
    char buffer[128];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string ToCharsFixed(float value) {
    char buffer[128];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

struct FloatCase {
    float Value;
    const char* Shortest;
    const char* Fixed;
};

// The layouts the game's texts rely on, written out, so that a change of either
// side (ours or the standard library's) shows here.
TEST(FloatText, LaysOutTheShortestDigits) {
    const FloatCase cases[] = {
        {0.0f, "0", "0"},
        {-0.0f, "-0", "-0"},
        {12.5f, "12.5", "12.5"},
        {0.1f, "0.1", "0.1"},
        {-3.25f, "-3.25", "-3.25"},
        {100.0f, "100", "100"},
        {100000.0f, "1e+05", "100000"},        // the exponent is shorter
        {0.0001f, "1e-04", "0.0001"},
        {0.001f, "0.001", "0.001"},              // a tie goes to fixed
        {123456789.0f, "123456792", "123456792"},  // whole: every digit of the exact value
        {1e20f, "1e+20", "100000002004087734272"},
        {1.5e-45f, "1e-45", "0.000000000000000000000000000000000000000000001"},
        {std::numeric_limits<float>::max(), "3.4028235e+38", "340282346638528859811704183484516925440"},
        {std::numeric_limits<float>::infinity(), "inf", "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf", "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan", "nan"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(Shortest(c.Value), c.Shortest) << c.Value;
        EXPECT_EQ(ShortestFixed(c.Value), c.Fixed) << c.Value;
    }
}

// The web build has no float std::to_chars; where the library has one, every
// float of every magnitude prints as it does.
TEST(FloatText, MatchesToCharsOnEveryKindOfFloat) {
    std::mt19937 random(20);
    int differing = 0;
    auto check = [&](float value) {
        if (!std::isfinite(value)) return;
        if (Shortest(value) == ToChars(value) && ShortestFixed(value) == ToCharsFixed(value)) return;
        if (++differing <= 5)
            ADD_FAILURE() << std::hexfloat << value << ": " << Shortest(value) << " / " << ShortestFixed(value)
                          << ", std::to_chars: " << ToChars(value) << " / " << ToCharsFixed(value);
    };
    for (int i = 0; i < 100000; ++i) {
        const uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        check(value);
    }
    // Game-sized numbers: marks, money, offsets.
    for (int i = -20000; i <= 20000; ++i) {
        check(static_cast<float>(i) * 0.01f);
        check(static_cast<float>(i) * 0.25f);
        check(static_cast<float>(i) * 1000.0f);
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
