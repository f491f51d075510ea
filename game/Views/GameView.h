#pragma once

#include "engine/core/GameObject.h"
#include "engine/fx/Animator.h"
#include "engine/reactive/Subscription.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Vorel::Flow {
class Game;
}

namespace Vorel::Views {

class ProgressView;
class UnlockableView;
class AccessoryUnlockView;

/// The main screen: splash, waiting for the first touch, play, win and fail.
class GameView : public Engine::Component {
public:
    static void Fields(Engine::FieldList& f);

    /// Connects the screen to the game and starts the 3-second splash.
    void Bind(Flow::Game& game);
    /// Shows or hides the win screen; showing it first advances the unlocks. `bonus` is not shown.
    void ShowWinScreen(bool state, int32_t bonus);
    /// Shows or hides the fail screen.
    void ShowFailScreen(bool state);
    /// The runner's progress each frame while playing; the screen shows nothing of it.
    void UpdateProgress(float val);
    /// Moves on to the next level 1.5 seconds after the claim.
    void OnClaim();
    /// The fail screen's retry button, as a finger would press it; null when the screen has none.
    Engine::Button* RetryButton() const { return _retry.TryGet(); }

private:
    void ShowControl();
    void OnFirstTouch();
    static void ShowGroup(Engine::CanvasGroup* group, bool shown);
    static void FirePlay(Engine::CanvasGroup* group);

    Engine::Handle<Engine::CanvasGroup> _winScreen;
    Engine::Handle<Engine::CanvasGroup> _failScreen;
    Engine::Handle<Engine::Button> _retry;
    Engine::Handle<Engine::Text> _levelText;
    Engine::Handle<Engine::GameObject> _control;  ///< the hint while waiting for the first touch; optional
    Engine::Handle<Engine::Text> _money;
    Engine::Handle<Engine::CanvasGroup> _splash;
    Engine::Handle<Engine::GameObject> _levelSide;
    Engine::Handle<Flow::Game> _game;
    Engine::Handle<UnlockableView> _unlockableView;
    Engine::Handle<ProgressView> _progressView;
    Engine::Handle<AccessoryUnlockView> _accView;
    Engine::Subscription _firstTouch;
};

}  // namespace Vorel::Views
