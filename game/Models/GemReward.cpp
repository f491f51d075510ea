#include "Models/GemReward.h"

#include "Models/PlayerBase.h"

namespace Vorel::Models {

void GemReward::Start() {
    if (auto* player = GetComponent<PlayerBase>())
        player->Score.Subscribe([this](int32_t score) { OnScore(score); }, this);
}

void GemReward::OnScore(int32_t score) {
    // The first call is the score as it stands, not a gain.
    const bool gained = _seen && score > _last;
    _seen = true;
    _last = score;
    if (!gained) return;
    if (auto* burst = Burst.TryGet()) burst->Emit(BurstCount);
    if (auto* animator = GetComponent<Engine::Animator>(); animator && !Trigger.empty()) animator->SetTrigger(Trigger);
}

}  // namespace Vorel::Models
