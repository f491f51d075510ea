/*
 * Binds the ScoreView on its own object to the current level's gem whenever GameMonitor reports a
 * level as "started". The gem is looked up afresh each time, since every level can bring another
 * one.
 */
#include "Views/HudScore.h"

#include "Flow/Game.h"
#include "Flow/LevelBase.h"
#include "Models/PlayerBase.h"
#include "Utility/GameMonitor.h"
#include "Views/ScoreView.h"
#include "engine/core/Scene.h"

namespace Vorel::Views {

void HudScore::Awake() { _view = GetComponent<ScoreView>(); }

void HudScore::Start() {
    Utility::GameMonitor::Instance().Levels.Subscribe(
        [this](const Utility::LevelHappening& level) {
            if (level.State == "started") BindCurrentGem();
        },
        this);
}

void HudScore::BindCurrentGem() {
    auto* view = _view.TryGet();
    auto* game = GetScene() ? GetScene()->FindObjectOfType<Flow::Game>(true) : nullptr;
    auto* current = game ? game->Current() : nullptr;
    // With no view, game or level, the earlier binding is left alone.
    if (!view || !current) return;
    if (auto* gem = current->Owner().GetComponentInChildren<Models::PlayerBase>(true)) view->Bind(*gem);
}

}  // namespace Vorel::Views
