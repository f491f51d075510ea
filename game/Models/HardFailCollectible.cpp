#include "Models/HardFailCollectible.h"

#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"

namespace Vorel::Models {

void HardFailCollectible::OnCollect(PlayerBase& player) {
    (void)player;
    if (_collected) return;
    _collected = true;
    // Published whatever state the level is in: a level that no longer plays ignores it.
    Utility::MessageBus::Publish(Flow::LevelFailEvent{});
    GetScene()->Destroy(Owner());
}

}  // namespace Vorel::Models
