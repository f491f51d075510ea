#pragma once
// The camera impulses of a world that are still shaking. Each impulse is a
// direction and strength that oscillates and dies away over its decay time:
//     signal(age) = Velocity * (1 - age / DecayTime)^2 * cos(2 pi Frequency age)
// for 0 <= age < DecayTime, and nothing afterwards. The squared envelope makes a
// hit start hard and settle softly; listeners add up all live impulses, and every
// listener feels every impulse at full strength (no falloff with distance).

#include <vector>

#include "engine/core/Math.h"
#include "engine/frame/World.h"

namespace Engine {

struct Impulse {
    Vec3 Velocity{0, 0, 0};  ///< world units of offset at the peak
    double StartTime = 0;    ///< world time (scaled seconds) it was generated
    float DecayTime = 0.5f;  ///< seconds until it has died away
    float Frequency = 12;    ///< oscillations per second; 0 is a push that fades
};

class ImpulseSystem final : public ISystem {
public:
    /// Drops impulses that have died away at the end of each frame.
    explicit ImpulseSystem(World& world);

    /// Starts an impulse now.
    void Generate(const Vec3& velocity, float decayTime, float frequency);
    /// The sum of the live impulses' signals at world time `now`.
    Vec3 SignalAt(double now) const;
    /// The sum at the world's current time.
    Vec3 Signal() const { return SignalAt(_world.GetClock().Time); }
    /// Impulses generated since the world began.
    long GeneratedCount() const { return _generated; }
    /// Impulses still shaking.
    size_t LiveCount() const { return _live.size(); }

private:
    void Prune();

    World& _world;
    std::vector<Impulse> _live;
    long _generated = 0;
};

}  // namespace Engine
