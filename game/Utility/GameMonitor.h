#pragma once
// What the game's flow reports about itself for tools (the transcript, tests):
// the life of each level and the screens shown and hidden. Nothing in the game
// reads it back.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/frame/World.h"
#include "engine/reactive/Subject.h"

namespace Vorel::Utility {

struct LevelHappening {
    std::string State;                          ///< created, started, won, failed, destroyed
    Engine::Handle<Engine::GameObject> Template;  ///< the template the level was copied from
    int32_t LevelNo = 0;                        ///< the 1-based level number shown to the player
};

struct ScreenHappening {
    std::string Name;  ///< splash, control, play, win, fail, ...
    bool Shown = false;
};

class GameMonitor final : public Engine::ISystem {
public:
    explicit GameMonitor(Engine::World&) {}
    static GameMonitor& Instance() { return Engine::World::Current().Get<GameMonitor>(); }

    static void Level(std::string state, Engine::Handle<Engine::GameObject> templ, int32_t levelNo) {
        Instance().Levels.OnNext({std::move(state), templ, levelNo});
    }
    static void Screen(std::string name, bool shown) { Instance().Screens.OnNext({std::move(name), shown}); }

    Engine::Subject<LevelHappening> Levels;
    Engine::Subject<ScreenHappening> Screens;
};

}  // namespace Vorel::Utility
