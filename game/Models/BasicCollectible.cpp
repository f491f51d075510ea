/*
 * Pays a pickup's value into the player's score once, setting the flag first so that repeated
 * contacts return early.
 */
#include "Models/BasicCollectible.h"

#include "Models/PlayerBase.h"
#include "engine/core/Scene.h"

namespace Vorel::Models {

void BasicCollectible::OnCollect(PlayerBase& player) {
    if (_collected) return;
    _collected = true;
    player.Score.SetValue(player.Score.Value() + Value);
    GetScene()->Destroy(Owner());
}

}  // namespace Vorel::Models
