#include "Flow/LevelBase.h"

#include "Flow/Game.h"
#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"
#include "Views/GameView.h"

namespace Vorel::Flow {

using Utility::MessageBus;

void LevelBase::Awake() {
    _bonus = GetComponentInChildren<BonusBase>();
    _controller = GetComponentInChildren<Control::IController>();
    _player = GetComponentInChildren<Models::PlayerBase>();
    // The level's subscriptions go when the normal channel is cleared at the next
    // level change; the owner guard also keeps a destroyed level from being called.
    MessageBus::OnEvent<BonusStartEvent>().Subscribe([this](const BonusStartEvent&) { StartBonus(); }, this);
    MessageBus::OnEvent<LevelWinEvent>().Subscribe([this](const LevelWinEvent& ev) { Win(ev.Bonus); }, this);
    MessageBus::OnEvent<LevelFailEvent>().Subscribe([this](const LevelFailEvent&) { Fail(); }, this);
}

void LevelBase::Init(Views::GameView& gameView) {
    Owner().SetActive(true);
    _gameView = &gameView;
    if (auto* player = _player.TryGet()) player->OnLevelInit();
}

void LevelBase::Play() {
    _isPlaying = true;
    if (auto* controller = _controller.TryGet()) controller->SetActive(true);
    if (auto* player = _player.TryGet()) player->OnLevelStart();
}

void LevelBase::End() {
    _isPlaying = false;
    if (auto* controller = _controller.TryGet()) controller->SetActive(false);
    if (auto* player = _player.TryGet()) player->OnLevelEnd();
}

void LevelBase::StartBonus() {
    if (!_isPlaying) return;
    auto* bonus = _bonus.TryGet();
    auto* player = _player.TryGet();
    if (bonus && player) bonus->Play(*player);
}

void LevelBase::Win(int32_t bonus) {
    if (!_isPlaying) return;  // only the first of win and fail counts
    End();
    Report("won");
    if (auto* view = _gameView.TryGet()) view->ShowWinScreen(true, bonus);
}

void LevelBase::Fail() {
    if (!_isPlaying) return;
    End();
    Report("failed");
    // Not tied to the level: the fail screen comes even if the level is gone by then.
    Engine::Handle<Views::GameView> view = _gameView;
    Engine::World::Current().Timers().After(3.0, [view] {
        if (auto* v = view.TryGet()) v->ShowFailScreen(true);
    });
}

void LevelBase::Report(const char* state) {
    if (auto* game = GetScene()->FindObjectOfType<Game>()) game->ReportLevel(state);
}

}  // namespace Vorel::Flow
