#pragma once
// The one source of randomness of a world, seeded so that headless runs repeat.

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) : _engine(seed) {}
    void Seed(uint64_t seed) { _engine.seed(seed); }
    /// A whole number in [min, max) like the common engines' integer range; min if empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(_engine);
    }
    /// A number in [min, max].
    float Range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(_engine); }
    /// A number in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::mt19937_64& Engine() { return _engine; }

private:
    std::mt19937_64 _engine;
};

}  // namespace Engine
