#include "Flow/BonusBase.h"

#include "engine/log/Log.h"

namespace Vorel::Flow {

void BonusBase::Start() {
    _bonusCam = GetComponentInChildren<Engine::VirtualCamera>();
    if (!_bonusCam) Engine::Log::Info("You don't have a camera under bonus gameObject. Level camera will be active.");
}

void BonusBase::Play(Models::PlayerBase& player) {
    _player = &player;
    _isPlaying = true;
    if (auto* cam = _bonusCam.TryGet()) cam->SetEnabled(true);
}

}  // namespace Vorel::Flow
