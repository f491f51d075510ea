#pragma once
// A zone on the track that turns the gem to a set orientation as it passes.

#include "engine/core/GameObject.h"

class RotateZone : public Engine::Component {
public:
    Engine::Vec3 Rotation{0, 0, 0};  ///< the gem's target local orientation, Euler degrees
    float Duration = 1;              ///< seconds the turn takes

    static void Fields(Engine::FieldList& f) {
        f.Add("Rotation", &RotateZone::Rotation);
        f.Add("Duration", &RotateZone::Duration);
    }

protected:
    /// Turns the gem model of an entering gem, the shortest way; anything else is ignored.
    void OnTriggerEnter(Engine::Collider& other) override;
};
