#include "Flow/Game.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Control/SteerFeel.h"
#include "Flow/AccessoryManager.h"
#include "Flow/LevelEvents.h"
#include "Flow/UnlockableManager.h"
#include "Services/AdServiceProxy.h"
#include "Services/IAnalyticsService.h"
#include "Services/RemoteConfigProxy.h"
#include "Utility/GameMonitor.h"
#include "Utility/Layers.h"
#include "Utility/MessageBus.h"
#include "Views/GameView.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/log/Log.h"
#include "engine/storage/Settings.h"
#include "Utility/Utils.h"

namespace Vorel::Flow {

using Utility::MessageBus;

namespace {

/// The place of level number `n` in a list of `count` templates; a negative stored
/// number (a hand-edited settings file) still lands inside the list.
int32_t PlaceOf(int32_t n, size_t count) {
    auto c = static_cast<int64_t>(count);
    return static_cast<int32_t>(((n % c) + c) % c);
}

}  // namespace

std::vector<Engine::Handle<LevelBase>> Game::ReOrderLevels(const std::vector<Engine::Handle<LevelBase>>& levels,
                                                           const std::vector<int32_t>& indexes) {
    if (levels.empty()) return {};
    // A place no entry names keeps the first template.
    std::vector<Engine::Handle<LevelBase>> ordered(levels.size(), levels.front());
    std::vector<bool> named(levels.size(), false);
    const size_t withEntry = std::min(levels.size(), indexes.size());
    for (size_t i = 0; i < withEntry; ++i) {
        int32_t place = indexes[i];
        if (place < 1 || place > static_cast<int32_t>(levels.size())) {
            // Such an entry would write outside the list; the template is not lost for
            // it as long as some place stays unnamed.
            Engine::Log::Warning("The level order names place " + std::to_string(place) + " for level template " +
                                 std::to_string(i + 1) + ", outside 1.." + std::to_string(levels.size()) +
                                 "; the entry is ignored.");
            continue;
        }
        ordered[static_cast<size_t>(place - 1)] = levels[i];
        named[static_cast<size_t>(place - 1)] = true;
    }
    if (withEntry < levels.size()) {
        Engine::Log::Warning("The level order has " + std::to_string(indexes.size()) + " entries for " +
                             std::to_string(levels.size()) +
                             " level templates; the templates without an entry take the unnamed places.");
        size_t place = 0;
        for (size_t i = withEntry; i < levels.size(); ++i) {
            while (place < levels.size() && named[place]) ++place;
            if (place == levels.size()) break;
            ordered[place] = levels[i];
            named[place] = true;
        }
    }
    return ordered;
}

void Game::Awake() {
    Control::ApplySteerFeel(Engine::Input::System());
    // Pieces cut off the gem fall away from it: they neither knock into the gem nor
    // into each other, which would also cost a mesh test against the gem per piece.
    Engine::Physics::Settings().SetLayersCollide(Utility::c_gemLayer, Utility::c_gemLayer, false);
    LevelNo.SetValue(0);
    Money.SetValue(0);
    Services::AdServiceProxy::InitAdService(LevelNo);
    _levels = ReOrderLevels(_levels, Services::RemoteConfigProxy::GetLevelIndexes());
    _analyticsService = GetComponent<Services::IAnalyticsService>();

    LevelNo.SetValue(Engine::Settings::GetInt("Level", 0));
    Money.SetValue(Engine::Settings::GetInt("Money", 0));
    LevelNo.Subscribe([](const int32_t& v) { Engine::Settings::SetInt("Level", v); }, this);
    Money.Subscribe([](const int32_t& v) { Engine::Settings::SetInt("Money", v); }, this);
    MessageBus::OnEventPersistent<AddMoneyEvent>().Subscribe(
        [this](const AddMoneyEvent& ev) { Money.SetValue(Utility::Utils::AddSaturated(Money.Value(), ev.Amount)); }, this);

    _unlockableManager = GetComponent<UnlockableManager>();
    _accessoryManager = GetComponent<AccessoryManager>();
    if (auto* accessories = _accessoryManager.TryGet()) accessories->Init();

    _view = GetScene()->FindObjectOfType<Views::GameView>();
    if (auto* view = _view.TryGet()) view->Bind(*this);

    if (DebugMode) {
        auto* debugLevel = DebugLevel.TryGet();
        if (!debugLevel) {
            Engine::Log::Error("DebugMode is on but you didn't assigned a DebugLevel!");
            return;
        }
        debugLevel->Owner().SetActive(false);  // a template from now on
        _ready = true;
        return;
    }
    if (_levels.empty()) {
        Engine::Log::Error("You didn't add any levels to play!");
        return;
    }
    _currentLevel = PlaceOf(LevelNo.Value(), _levels.size());
    _ready = true;
}

void Game::Start() {
    if (!_ready) return;
    if (auto* templ = CurrentTemplateLevel()) CreateLevel(*templ);
}

LevelBase* Game::CurrentTemplateLevel() const {
    return DebugMode ? DebugLevel.TryGet() : _levels[static_cast<size_t>(_currentLevel)].TryGet();
}

void Game::CreateLevel(LevelBase& templ) {
    // At the template's own pose, at the top of the scene.
    LevelBase& level = GetScene()->Instantiate(templ);
    _current = &level;
    _currentTemplate = &templ.Owner();
    ReportLevel("created");
    if (auto* view = _view.TryGet()) level.Init(*view);
}

void Game::DestroyCurrent() {
    // At once, not at the end of the frame: the new level's objects look up the one
    // level of the scene during their creation and must not find the old one.
    if (auto* level = _current.TryGet()) {
        ReportLevel("destroyed");
        GetScene()->DestroyImmediate(level->Owner());
    }
    _current.Reset();
}

void Game::StartLevel() {
    auto* level = _current.TryGet();
    if (!level) return;
    level->Play();
    ReportLevel("started");
    if (auto* analytics = _analyticsService.TryGet(); analytics && !DebugMode)
        analytics->LevelStarted(true, Utility::Utils::ShownLevel(LevelNo.Value()));
}

void Game::NextLevel() {
    if (!_ready) return;
    MessageBus::ClearSubs();
    DestroyCurrent();
    if (!DebugMode) {
        if (auto* analytics = _analyticsService.TryGet()) analytics->LevelFinished(true, Utility::Utils::ShownLevel(LevelNo.Value()));
        _currentLevel += 1;
        // Like money, the count of levels won stops at the largest it can store.
        LevelNo.SetValue(Utility::Utils::AddSaturated(LevelNo.Value(), 1));
        if (_currentLevel >= static_cast<int32_t>(_levels.size())) _currentLevel = 0;
    }
    if (auto* templ = CurrentTemplateLevel()) CreateLevel(*templ);
}

void Game::RetryLevel() {
    if (!_ready) return;
    MessageBus::ClearSubs();
    DestroyCurrent();
    if (auto* templ = CurrentTemplateLevel()) CreateLevel(*templ);
}

void Game::ProgressUnlock() {
    if (auto* unlockables = _unlockableManager.TryGet()) unlockables->Unlock(Utility::Utils::ShownLevel(LevelNo.Value()));
    if (auto* accessories = _accessoryManager.TryGet())
        accessories->OnLevelEnd(Utility::Utils::ShownLevel(LevelNo.Value()));
}

void Game::ReportLevel(const char* state) {
    Utility::GameMonitor::Level(state, _currentTemplate, Utility::Utils::ShownLevel(LevelNo.Value()));
}

}  // namespace Vorel::Flow
