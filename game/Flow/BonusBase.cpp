#include "Flow/BonusBase.h"

#include <limits>

#include "Flow/BonusTile.h"
#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"

namespace Vorel::Flow {

void BonusBase::Start() {
    // Found whether or not it is enabled: the template keeps it disabled until Play.
    _bonusCam = GetComponentInChildren<Engine::VirtualCamera>();
    if (!_bonusCam) Engine::Log::Info("You don't have a camera under bonus gameObject. Level camera will be active.");
}

void BonusBase::Play(Models::PlayerBase& player) {
    _player = &player;
    _isPlaying = true;
    if (auto* cam = _bonusCam.TryGet()) cam->SetEnabled(true);
}

void BasicBonus::Update() {
    if (!_isPlaying || !_checkIfStopped) return;
    auto* player = _player.TryGet();
    auto* body = player ? player->GetComponent<Engine::RigidBody>() : nullptr;
    if (!body || glm::length(body->Velocity) >= c_stoppedSpeed) return;

    _isPlaying = false;
    // Strictly nearer only, so of tiles at the same distance the first in the row wins.
    const Engine::Vec3 at = player->GetTransform().Position();
    const BonusTile* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const BonusTile* tile : Owner().GetComponentsInChildren<BonusTile>()) {
        const float distance = glm::length(tile->GetTransform().Position() - at);
        if (distance < best) {
            best = distance;
            nearest = tile;
        }
    }
    LevelWinEvent win;
    win.Bonus = nearest ? nearest->Score : 0;  // a stage without tiles still ends the level
    Utility::MessageBus::Publish(win);
}

}  // namespace Vorel::Flow
