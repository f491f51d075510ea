/*
 * Passes a touching gem on to CutComplete, then has the scene destroy the zone's object.
 */
#include "CutCompleteZone.h"

#include "Models/DiamondPlayer.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

void CutCompleteZone::OnCollect(Vorel::Models::PlayerBase& player) {
    if (_collected) return;
    auto* gem = dynamic_cast<Vorel::Models::DiamondPlayer*>(&player);
    if (!gem) {
        Engine::Log::Error(Owner().Path() + ": only a gem can finish its cut here; " + player.Owner().Path() +
                           " is not one");
        return;
    }
    // Set only after the gem check, so a refused body leaves the zone usable.
    _collected = true;
    gem->CutComplete();
    GetScene()->Destroy(Owner());
}
