#include "Flow/DiamondBonus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Models/Upgrade/CutUpgrade.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Animator.h"
#include "engine/log/Log.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Flow {

namespace {
constexpr int32_t c_colorMark = 100;     ///< the colour as ordered
constexpr float c_cutMarkPerPoint = 200;  ///< a perfect cut (score 1) is worth this
constexpr int32_t c_ornamentMark = 200;  ///< the accessory as ordered

/// Toward zero, as a whole number. A score no gate could produce gives 0 (NaN) or
/// the end of the integer range (beyond it) instead of an undefined conversion.
int32_t Truncate(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
}  // namespace

void DiamondBonus::Awake() {
    // The level's gates are created with it, so they are all in the scene by now.
    _maxCut = c_cutMarkPerPoint *
              static_cast<float>(GetScene()->FindObjectsOfType<Models::Upgrade::CutUpgrade>().size());
    Utility::MessageBus::OnEvent<SetAccessoryEvent>().Subscribe(
        [this](const SetAccessoryEvent& ev) { OnSetAccessory(ev); }, this);
}

void DiamondBonus::OnSetAccessory(const SetAccessoryEvent& ev) {
    const std::string name = Utility::KeyText(ev.Accessory);
    auto* model = AccessoryMeshes.ContainsKey(ev.Accessory) ? AccessoryMeshes[ev.Accessory].TryGet() : nullptr;
    // Without a model for this accessory the gem stays where the track left it;
    // it must not sit on an earlier accessory's model it is not judged by.
    _place = nullptr;
    if (!model) {
        Engine::Log::Error("The diamond bonus has no model for the " + name + " accessory!");
    } else {
        model->SetActive(true);
        if (model->ChildCount() > 0)
            _place = &model->Child(0);
        else
            Engine::Log::Error("The " + name + " model of the diamond bonus has no spot for the gem!");
    }
    _accessory = ev.Accessory;
    _hasAccessory = true;
    TakeTiles();
}

void DiamondBonus::TakeTiles() {
    _tiles.clear();
    for (BonusTile* tile : Owner().GetComponentsInChildren<BonusTile>(/*includeInactive=*/true)) _tiles.push_back(tile);
    auto* platform = Platform.TryGet();
    for (auto& handle : _tiles) {
        // Switching one tile on may run callbacks of others, so each is looked up again.
        if (auto* tile = handle.TryGet()) tile->Owner().SetActive(true);
        if (auto* tile = handle.TryGet(); tile && platform) tile->SetTarget(*platform);
    }
}

void DiamondBonus::Play(Models::PlayerBase& player) {
    BonusBase::Play(player);
    auto* gem = dynamic_cast<Models::DiamondPlayer*>(&player);
    if (!gem) {
        Engine::Log::Error("The diamond bonus can only present the gem!");
        return;
    }
    if (auto* follower = player.GetComponent<Engine::SplineFollower>()) follower->SetEnabled(false);
    if (!_hasAccessory) {
        // A level without an accessory gate before the finish: judge without an ornament rather than never.
        Engine::Log::Warning("The gem reached the bonus without an accessory; its ornament scores nothing.");
        TakeTiles();
    }

    auto* place = _place.TryGet();
    auto* model = gem->Gem.TryGet();
    if (!model) Engine::Log::Error("The gem has no model to present on the bonus stand!");
    Engine::TweenHandle jump;
    if (place && model) {
        model->SetParent(place, /*keepWorldPose=*/true);
        jump = Engine::Tweens::LocalJump(model->GetTransform(), {0, 0, 0}, c_jumpPower, 1, c_jumpTime);
    } else {
        jump = Wait(c_jumpTime);
    }
    Engine::Handle<DiamondBonus> self = this;
    jump.OnComplete([self] {
        if (auto* stage = self.TryGet()) stage->OnLanded();
    });
}

void DiamondBonus::OnLanded() {
    auto* gem = Gem();
    if (!gem) return;
    if (auto* model = gem->Gem.TryGet()) model->GetTransform().SetLocalRotation(Engine::c_identity);
    if (auto* stand = Stand.TryGet())
        if (auto* animator = stand->GetComponent<Engine::Animator>()) animator->SetEnabled(true);
    StartRoutine(CoLerpTiles(gem->Carat));

    Engine::TweenHandle rise;
    if (auto* platform = Platform.TryGet()) {
        // The integer product first, then the half step: Carat x 3 + 1.5 units.
        const float height = static_cast<float>(gem->Carat * 3) + 1.5f;
        rise = Engine::Tweens::BlendableMoveBy(platform->GetTransform(), {0, height, 0}, c_riseTime);
    } else {
        Engine::Log::Error("The diamond bonus has no platform to raise!");
        rise = Wait(c_riseTime);
    }
    Engine::Handle<DiamondBonus> self = this;
    rise.OnComplete([self] {
        if (auto* stage = self.TryGet()) stage->OnRisen();
    });
}

void DiamondBonus::OnRisen() {
    auto* gem = Gem();
    if (!gem) return;
    const int32_t carat = gem->Carat;
    const auto count = static_cast<int32_t>(_tiles.size());
    if (count == 0) {
        Engine::Log::Warning("The bonus stage has no tiles; no tile is the best one.");
    } else {
        int32_t best = carat;
        if (carat >= count || carat < 0) {
            best = carat < 0 ? 0 : count - 1;
            Engine::Log::Warning("The gem has " + std::to_string(carat) + " carats but the bonus row only " +
                                 std::to_string(count) + " tiles; tile " + std::to_string(best) +
                                 " is the best one.");
        }
        if (auto* tile = _tiles[static_cast<size_t>(best)].TryGet()) tile->SetBest();
    }
    Engine::World::Current().Timers().After(c_judgeDelay, [this] { PublishJudgement(); }, this);
}

void DiamondBonus::PublishJudgement() {
    if (auto* gem = Gem()) Utility::MessageBus::Publish(Judge(*gem));
}

ShowBonusEvent DiamondBonus::Judge(const Models::DiamondPlayer& gem) const {
    const int32_t color = gem.GemColor == OrderColor ? c_colorMark : 0;
    const float cutProduct = gem.CutScore * c_cutMarkPerPoint;  // single precision, as the marks are kept
    const int32_t cut = Truncate(cutProduct);
    const int32_t ornament = _hasAccessory && OrderAccessory == _accessory ? c_ornamentMark : 0;
    ShowBonusEvent ev;
    ev.Color = static_cast<float>(color);
    ev.ColorMax = _maxColor;
    ev.Cut = static_cast<float>(cut);
    ev.CutMax = _maxCut;
    ev.Ornament = static_cast<float>(ornament);
    ev.OrnamentMax = _maxOrn;
    // Wide, so that a cut held at the integer range cannot overflow the sum.
    const int64_t total = int64_t{color} + cut + ornament;
    ev.Total = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    return ev;
}

Engine::Routine DiamondBonus::CoLerpTiles(int32_t until) {
    // Read the row on every pass: a late accessory event may take the tiles afresh.
    for (int32_t i = 0; i < until && static_cast<size_t>(i) < _tiles.size(); ++i) {
        if (auto* tile = _tiles[static_cast<size_t>(i)].TryGet()) tile->StartRoutine(tile->CoBlink(c_tileBlink));
        co_await Engine::WaitForSeconds{c_tileBlink / 2};
    }
}

Models::DiamondPlayer* DiamondBonus::Gem() const {
    return dynamic_cast<Models::DiamondPlayer*>(_player.TryGet());
}

Engine::TweenHandle DiamondBonus::Wait(float seconds) {
    return Engine::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, seconds, Engine::Handle<Engine::Object>(this));
}

}  // namespace Vorel::Flow
