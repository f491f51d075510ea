#include "Utility/Bobber.h"

#include <cmath>
#include <cstdint>

#include "engine/core/BitCast.h"
#include "engine/core/Transform.h"
#include "engine/frame/World.h"

namespace Vorel::Utility {
namespace {

constexpr double c_tau = 6.283185307179586;

// A share of a turn from a place: the same place gives the same share on every run.
float PhaseOf(const Engine::Vec3& at) {
    uint32_t h = 2166136261u;
    for (float v : {at.x, at.y, at.z}) {
        h ^= Engine::BitCast<uint32_t>(v);
        h *= 16777619u;
        h ^= h >> 15;
    }
    return static_cast<float>(h % 1000u) / 1000.0f;
}

}  // namespace

float Bobber::OffsetAt(float height, float period, float phase, double seconds) {
    if (period <= 0) return 0;
    return height * static_cast<float>(std::sin(c_tau * (seconds / period + phase)));
}

void Bobber::Start() {
    _rest = GetTransform().LocalPosition();
    _phase = PhaseOf(GetTransform().Position());
    _elapsed = 0;
}

void Bobber::Update() {
    _elapsed += Engine::Time::DeltaTime();
    GetTransform().SetLocalPosition(_rest + Engine::Vec3(0, OffsetAt(Height, Period, _phase, _elapsed), 0));
}

}  // namespace Vorel::Utility
