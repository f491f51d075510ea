/*
 * Starts a tween of the gem's model, not of the gem's own transform, when the entering collider's
 * owner has a DiamondPlayer; the zone keeps no state.
 */
#include "RotateZone.h"

#include "Models/DiamondPlayer.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"

void RotateZone::OnTriggerEnter(Engine::Collider& other) {
    auto* gem = other.Owner().GetComponent<Vorel::Models::DiamondPlayer>();
    if (!gem) return;
    auto* model = gem->Gem.TryGet();
    if (!model) {
        Engine::Log::Error("The gem has no model for the rotate zone to turn!");
        return;
    }
    Engine::Tweens::LocalRotate(model->GetTransform(), Rotation, Duration);
}
