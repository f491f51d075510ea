#pragma once
// The autoplay bot: plays the game through the same finger input as a player.
// Before every frame it looks at what a player would see (the screens shown, and
// on the track ahead of the gem the gates with their lanes, the accessory gate's
// half marked correct, hazards, carat pickups and the live cut lines of a cut
// gate), picks a sideways offset to aim at and drags a scripted finger so that
// the real SplineController steers there. It taps the screen to start a level,
// the claim button when the claim panel opens and retry on the fail screen, at
// the buttons' screen positions.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/AutoplayCache.h"
#include "engine/core/Math.h"
#include "engine/frame/World.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/reactive/Subscription.h"

namespace Engine {
class Button;
}

namespace Vorel::App {

enum class AutoplayMode {
    Good,    ///< steers as a careful player: correct halves, gate lanes, aligned cuts, around hazards, onto carats
    Random,  ///< drags at random, from a seeded generator
    Fail,    ///< steers into the nearest hazard ahead
};

/// "good", "random" or "fail"; nothing for any other text.
std::optional<AutoplayMode> ParseAutoplayMode(const std::string& text);

class Autoplay {
public:
    static constexpr int c_tapFinger = 10;    ///< finger id of the bot's taps, clear of scripted fingers
    static constexpr int c_steerFinger = 11;  ///< finger id of the bot's steering drag
    static constexpr float c_maxDragPerFrame = 120;  ///< pixels; a fast flick, but no teleporting finger

    /// Starts watching the world's screens and levels; fingers move on `fingers`.
    Autoplay(Engine::World& world, Engine::ScriptedFingerSource& fingers, AutoplayMode mode, uint64_t seed);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Looks at the scene and moves the fingers for the coming frame. Call before each World::Step.
    void BeforeFrame();

    /// Levels won so far in this run.
    int LevelsWon() const { return _won; }
    /// Won levels that the game has moved on from (claimed and replaced).
    int LevelsCompleted() const { return _completed; }
    /// The sideways offset the bot aimed at last, while steering.
    std::optional<float> Aim() const { return _aim; }

private:
    enum class Finger { Up, Held, Lifted };

    void OnScreen(const std::string& name, bool shown);
    void OnLevel(const std::string& state);
    /// Presses and lifts the tap finger at `position` (pixels) over the next two frames.
    void Tap(Engine::Vec2 position);
    /// Taps `button` if the UI's hit test at its middle lands on it; false while it cannot be hit.
    bool TapButton(Engine::Button& button);
    void Steer();
    /// Drags the steering finger so that the controller's target moves by `units`.
    void DragBy(float units, float steerSpeed);

    Engine::World& _world;
    Engine::ScriptedFingerSource& _fingers;
    AutoplayMode _mode;
    std::mt19937_64 _random;
    std::vector<Engine::Subscription> _subscriptions;
    AutoplayCache _cache;  ///< this bot's own memory of the track and the level's pieces

    bool _waitingForTouch = false;  ///< the control screen waits for the first touch
    bool _failShown = false;
    bool _playing = false;
    bool _wonPending = false;       ///< the level was won and is not replaced yet
    int _won = 0;
    int _completed = 0;
    int _tapFramesLeft = 0;          ///< frames until the tap finger lifts; 0 when up
    double _claimOpenedAt = -1;      ///< game time the claim panel was first seen open; -1 while closed
    Finger _steer = Finger::Up;
    Engine::Vec2 _steerAt{0, 0};     ///< where the steering finger is, pixels
    std::optional<float> _aim;
    double _randomUntil = 0;         ///< game time the random bot's current drag lasts to
    float _randomVelocity = 0;       ///< pixels per second of the random bot's current drag
};

}  // namespace Vorel::App
