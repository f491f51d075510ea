#pragma once
// A zone after the level's last cut gate: the gem that touches it gets the normal
// map of its finished cut and starts turning, once.

#include "Models/ICollectible.h"
#include "engine/core/GameObject.h"

class CutCompleteZone : public Engine::Component, public Vorel::Models::ICollectible {
public:
    static void Fields(Engine::FieldList&) {}

    /// Finishes the gem's cut and removes the zone; a body that is not a gem is refused with an error line.
    void OnCollect(Vorel::Models::PlayerBase& player) override;

private:
    bool _collected = false;  ///< a second contact before the removal at the frame's end must not fire again
};
