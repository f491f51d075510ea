#pragma once

#include <cstdint>
#include <vector>

#include "Flow/LevelBase.h"
#include "engine/core/GameObject.h"
#include "engine/reactive/ReactiveProperty.h"

namespace Vorel::Services {
class IAnalyticsService;
}
namespace Vorel::Views {
class GameView;
}

namespace Vorel::Flow {

class UnlockableManager;
class AccessoryManager;

/// Lives for the whole game: the player's progress (level number and money, kept
/// in stored settings) and the sequence of levels, one live level at a time.
class Game : public Engine::Component {
public:
    bool DebugMode = true;                ///< play DebugLevel over and over, and send no analytics
    Engine::Handle<LevelBase> DebugLevel;  ///< the template played in debug mode
    Engine::ReactiveProperty<int32_t> LevelNo{0};  ///< levels won so far; the level shown is LevelNo + 1
    Engine::ReactiveProperty<int32_t> Money{0};

    static void Fields(Engine::FieldList& f) {
        f.Add("DebugMode", &Game::DebugMode);
        f.Add("DebugLevel", &Game::DebugLevel);
        f.Add("_levels", &Game::_levels);
    }

    /// Starts play of the current level and reports the start. Called on the first touch.
    void StartLevel();
    /// Reports the level completed, advances the level number and replaces the level.
    void NextLevel();
    /// Replaces the level with a fresh copy of the same template.
    void RetryLevel();
    /// Advances unlockable and accessory progress for the level just won.
    void ProgressUnlock();

    /// The live level, or null.
    LevelBase* Current() const { return _current.TryGet(); }
    /// The template of the live level.
    const Engine::GameObject* CurrentTemplate() const { return _currentTemplate.TryGet(); }
    /// Tells tools about the live level ("created", "started", "won", ...).
    void ReportLevel(const char* state);

    /// The play order of `levels` by the remote index list (each entry the 1-based
    /// place of the template at its position).
    static std::vector<Engine::Handle<LevelBase>> ReOrderLevels(const std::vector<Engine::Handle<LevelBase>>& levels,
                                                                const std::vector<int32_t>& indexes);

protected:
    void Awake() override;
    void Start() override;

private:
    LevelBase* CurrentTemplateLevel() const;
    void CreateLevel(LevelBase& templ);
    void DestroyCurrent();

    int32_t _currentLevel = 0;
    std::vector<Engine::Handle<LevelBase>> _levels;
    Engine::Handle<LevelBase> _current;
    Engine::Handle<Engine::GameObject> _currentTemplate;
    Engine::Handle<Services::IAnalyticsService> _analyticsService;
    Engine::Handle<Views::GameView> _view;
    Engine::Handle<UnlockableManager> _unlockableManager;
    Engine::Handle<AccessoryManager> _accessoryManager;
    bool _ready = false;  ///< set-up finished; false after a configuration error
};

}  // namespace Vorel::Flow
