#pragma once
// Bobs its scene object gently up and down about where it started, a float for
// pickups to look alive. Only for looks: put it on a visual child, never on an
// object whose collider gameplay reads. Neighbours bob out of step, by a phase
// taken from where each one stands, never from the game's random numbers.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"

namespace Vorel::Utility {

class Bobber : public Engine::Component {
public:
    float Height = 0.1f;  ///< local units from the rest position to either end of the bob
    float Period = 1.8f;  ///< seconds of one bob up and down; 0 or less keeps it still

    static void Fields(Engine::FieldList& f) {
        f.Add("Height", &Bobber::Height);
        f.Add("Period", &Bobber::Period);
    }

    /// The offset along the parent's up at `seconds` after the start, for a phase of `phase` turns.
    static float OffsetAt(float height, float period, float phase, double seconds);

protected:
    /// Remembers the rest position and takes the phase from the world position.
    void Start() override;
    void Update() override;

private:
    Engine::Vec3 _rest{0};
    float _phase = 0;     ///< share of a period, 0..1
    double _elapsed = 0;  ///< game seconds since the start
};

}  // namespace Vorel::Utility
