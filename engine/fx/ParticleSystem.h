#pragma once
// The state of a particle effect: whether it plays, which particles live and
// how old they are. Drawing reads this later; gameplay only switches effects on
// and off and tests count what was emitted.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace Engine {

/// One live particle.
struct Particle {
    float Age = 0;  ///< seconds since it was emitted
    Rgba Color;     ///< the system's StartColor when it was emitted
};

class ParticleSystem final : public Component {
public:
    bool PlayOnAwake = true;   ///< plays each time the system becomes enabled and active
    Rgba StartColor;           ///< colour of each new particle
    float Duration = 5;        ///< seconds of one emission cycle
    bool Loop = true;          ///< starts the next cycle at the end of one; else emission ends
    float RateOverTime = 10;   ///< particles per second while emitting
    float StartLifetime = 1;   ///< seconds a particle lives
    int MaxParticles = 1000;   ///< live particles beyond this are not emitted

    static void Fields(FieldList& f);

    /// Starts an emission cycle from time 0 unless one is running.
    void Play();
    /// Ends emission and drops the live particles; IsPlaying is false at once.
    void Stop();
    /// Drops the live particles and leaves playing as it was.
    void Clear();
    /// True from Play until Stop, or until a finished non-looping system's last particle died.
    bool IsPlaying() const { return _playing; }
    /// True while the cycle emits over time.
    bool IsEmitting() const { return _emitting; }
    /// Emits `count` particles at once; a stopped system plays without emitting until they died.
    void Emit(int count);

    /// Particles emitted since creation (over time and by Emit), whether alive or not.
    long EmittedCount() const { return _emitted; }
    size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    /// Seconds into the current cycle.
    float CycleTime() const { return _time; }

    void OnEnable() override;
    void OnDisable() override;
    /// Ages particles and emits over time; does nothing while not playing.
    void Update() override;

private:
    void Age(float dt);
    void EmitOverTime(float dt);
    void Spawn(int count);

    std::vector<Particle> _particles;
    long _emitted = 0;
    float _time = 0;
    float _emitCredit = 0;  ///< fraction of a particle owed by the rate
    bool _playing = false;
    bool _emitting = false;
};

}  // namespace Engine
