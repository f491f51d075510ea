#pragma once
// What the gates ask of the runner, on the normal channel.

#include "Utility/GameEvent.h"
#include "engine/core/Serialization.h"

namespace Vorel::Control {

/// Factors on the runner's forward and steering speed.
struct SpeedModifierEvent : GameEvent {
    float Modifier = 0;       ///< factor on the forward speed
    float SteerModifier = 1;  ///< factor on the steering speed
    static void Fields(Engine::FieldListOf<SpeedModifierEvent>& f) {
        f.Add("Modifier", &SpeedModifierEvent::Modifier);
        f.Add("SteerModifier", &SpeedModifierEvent::SteerModifier);
    }
};

/// Pins the runner's sideways position (and ignores steering) or releases it.
struct LockPositionEvent : GameEvent {
    bool Lock = false;
    float XPos = 0;  ///< sideways offset to pin to, read only when Lock
    static void Fields(Engine::FieldListOf<LockPositionEvent>& f) {
        f.Add("Lock", &LockPositionEvent::Lock);
        f.Add("XPos", &LockPositionEvent::XPos);
    }
};

}  // namespace Vorel::Control
