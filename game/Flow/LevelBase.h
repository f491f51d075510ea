#pragma once

#include "Control/IController.h"
#include "Flow/BonusBase.h"
#include "Models/PlayerBase.h"
#include "engine/core/GameObject.h"

namespace Vorel::Views {
class GameView;
}

namespace Vorel::Flow {

/// The root of a level: starts play, and ends it on the bus's win and fail records.
class LevelBase : public Engine::Component {
public:
    /// Switches the level on (a copy of a switched-off template comes alive here),
    /// remembers the screen and tells the player.
    virtual void Init(Views::GameView& gameView);
    /// Starts play: the controller runs and the player is told.
    virtual void Play();

    bool IsPlaying() const { return _isPlaying; }

protected:
    /// Finds the bonus stage, controller and player under the level and subscribes
    /// to BonusStartEvent, LevelWinEvent and LevelFailEvent, in this order.
    void Awake() override;
    virtual void End();
    virtual void StartBonus();

    Engine::Handle<Views::GameView> _gameView;
    Engine::Handle<BonusBase> _bonus;
    Engine::Handle<Control::IController> _controller;
    Engine::Handle<Models::PlayerBase> _player;
    bool _isPlaying = false;

private:
    void Win(int32_t bonus);
    void Fail();
    void Report(const char* state);
};

}  // namespace Vorel::Flow
