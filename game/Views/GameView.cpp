/*
 * Switches the main screen between splash, waiting for a touch, play, and the win or fail result.
 * Bind connects it to the game and starts the splash; when that ends, ShowControl puts up the hint
 * and waits for one finger, and OnFirstTouch turns the play HUD on and starts the level. A retry
 * or a claim leads back to ShowControl, which closes the loop. Bind has to run before the rest,
 * because it stores the game that the later steps call.
 */
#include "Views/GameView.h"

#include <string>

#include "Flow/Game.h"
#include "Services/AdServiceProxy.h"
#include "Utility/GameMonitor.h"
#include "Views/AccessoryUnlockView.h"
#include "Views/NumberCounter.h"
#include "Views/ProgressView.h"
#include "Views/UnlockableView.h"
#include "engine/frame/World.h"
#include "engine/input/Input.h"
#include "Utility/Utils.h"

namespace Vorel::Views {

void GameView::Fields(Engine::FieldList& f) {
    f.Add("_winScreen", &GameView::_winScreen);
    f.Add("_failScreen", &GameView::_failScreen);
    f.Add("_retry", &GameView::_retry);
    f.Add("_levelText", &GameView::_levelText);
    f.Add("_control", &GameView::_control);
    f.Add("_money", &GameView::_money);
    f.Add("_splash", &GameView::_splash);
    f.Add("_levelSide", &GameView::_levelSide);
    f.Add("_unlockableView", &GameView::_unlockableView);
    f.Add("_progressView", &GameView::_progressView);
    f.Add("_accView", &GameView::_accView);
}

// Works through alpha and raycasts, so the group's object is never deactivated. Raycasts must go
// off together with the alpha, or an invisible screen would still catch the touches meant for what
// lies under it.
void GameView::ShowGroup(Engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->BlocksRaycasts = shown;
}

void GameView::FirePlay(Engine::CanvasGroup* group) {
    if (!group) return;
    if (auto* animator = group->GetComponent<Engine::Animator>()) animator->SetTrigger("play");
}

void GameView::Bind(Flow::Game& game) {
    ShowGroup(_splash.TryGet(), true);
    Utility::GameMonitor::Screen("splash", true);
    Engine::World::Current().Timers().After(
        3.0,
        [this] {
            ShowGroup(_splash.TryGet(), false);
            Utility::GameMonitor::Screen("splash", false);
            ShowControl();
        },
        this);
    _game = &game;
    game.LevelNo.Subscribe(
        [this](const int32_t& n) {
            if (auto* text = _levelText.TryGet()) text->Value = "level " + std::to_string(Utility::Utils::ShownLevel(n));
        },
        this);
    if (auto* progress = _progressView.TryGet()) progress->Bind(game.LevelNo);
    // The `first` flag lives inside the handler, hence `mutable`. With 50 stored and a claim of
    // 30, the first call shows 50 and the next counts from 50 to 80.
    game.Money.Subscribe(
        [this, first = true](const int32_t& money) mutable {
            auto* text = _money.TryGet();
            // Returning here leaves `first` set, so the first amount that is really drawn still
            // appears without a count.
            if (!text) return;
            // The stored money shows at once; what a claim adds counts up, as the coins arrive.
            if (auto* counter = text->GetComponent<NumberCounter>()) {
                if (first) counter->Show(money);
                else counter->CountTo(money);
            } else {
                text->Value = std::to_string(money);
            }
            first = false;
        },
        this);
    if (auto* retry = _retry.TryGet()) {
        // The listener is added without an owner, so it holds a handle instead of `this` and a
        // press after the view is gone does nothing.
        Engine::Handle<GameView> self(this);
        retry->AddListener([self] {
            auto* view = self.TryGet();
            if (!view) return;
            if (auto* g = view->_game.TryGet()) g->RetryLevel();
            view->ShowFailScreen(false);
            view->ShowControl();
        });
    }
}

// Swaps the play HUD for the progress strip and the hint; OnFirstTouch does the exact reverse.
// Parts the layout leaves out are skipped.
void GameView::ShowControl() {
    if (auto* side = _levelSide.TryGet()) side->SetActive(false);
    if (auto* progress = _progressView.TryGet()) progress->Owner().SetActive(true);
    if (auto* control = _control.TryGet()) control->SetActive(true);
    Utility::GameMonitor::Screen("control", true);
    // One registration at a time, so a touch can never start the level twice.
    _firstTouch.Dispose();
    _firstTouch = Engine::Input::OnFingerDown().Subscribe(
        [this](Engine::Finger&) {
            // A tap that closes an advert is the advert's, not the start of the level under it.
            if (!Services::AdServiceProxy::AdvertHoldsScreen()) OnFirstTouch();
        },
        this);
}

void GameView::OnFirstTouch() {
    if (auto* side = _levelSide.TryGet()) side->SetActive(true);
    if (auto* progress = _progressView.TryGet()) progress->Owner().SetActive(false);
    if (auto* control = _control.TryGet()) control->SetActive(false);
    Utility::GameMonitor::Screen("control", false);
    // Unregistered first: starting the level may deliver more fingers to other handlers.
    _firstTouch.Dispose();
    // Comes last, so the HUD is already in its playing state when the level starts.
    if (auto* game = _game.TryGet()) game->StartLevel();
}

void GameView::ShowWinScreen(bool state, int32_t) {
    if (state) {
        // The game advances its unlocks before the two unlock views are told that the level has
        // ended. Their callbacks are empty, as nothing here waits for them to finish.
        if (auto* game = _game.TryGet()) game->ProgressUnlock();
        if (auto* unlockables = _unlockableView.TryGet()) unlockables->OnLevelEnd([] {});
        if (auto* accessories = _accView.TryGet()) accessories->OnLevelEnd([] {});
    }
    ShowGroup(_winScreen.TryGet(), state);
    Utility::GameMonitor::Screen("win", state);
    FirePlay(_winScreen.TryGet());
}

void GameView::ShowFailScreen(bool state) {
    ShowGroup(_failScreen.TryGet(), state);
    Utility::GameMonitor::Screen("fail", state);
    FirePlay(_failScreen.TryGet());
}

void GameView::UpdateProgress(float) {}

void GameView::OnClaim() {
    Engine::World::Current().Timers().After(
        1.5,
        [this] {
            // The level changes before ShowControl registers for a touch, so the next tap starts
            // the new level and not the one just won.
            if (auto* game = _game.TryGet()) game->NextLevel();
            ShowWinScreen(false, 0);
            ShowControl();
        },
        this);
}

}  // namespace Vorel::Views
