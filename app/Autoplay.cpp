#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "Control/SplineController.h"
#include "Flow/DiamondBonus.h"
#include "Flow/Game.h"
#include "Flow/RunnerLevel.h"
#include "Models/BasicCollectible.h"
#include "Models/CaratCollectible.h"
#include "Models/CutPlanes.h"
#include "Models/DiamondPlayer.h"
#include "Models/HardFailCollectible.h"
#include "Models/Upgrade/AccessoryUpgrade.h"
#include "Models/Upgrade/CutUpgrade.h"
#include "Models/Upgrade/Cutter.h"
#include "Models/Upgrade/PaintUpgrade.h"
#include "Models/Upgrade/UpgradeBase.h"
#include "Utility/GameMonitor.h"
#include "Views/AdOverlayView.h"
#include "Views/ClaimMultiplierView.h"
#include "Views/GameView.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "sdk/Ads/AdNetwork.h"

namespace Vorel::App {

std::optional<AutoplayMode> ParseAutoplayMode(const std::string& text) {
    if (text == "good") return AutoplayMode::Good;
    if (text == "random") return AutoplayMode::Random;
    if (text == "fail") return AutoplayMode::Fail;
    return std::nullopt;
}

namespace {

using Models::Upgrade::AccessoryUpgrade;
using Models::Upgrade::CutUpgrade;
using Models::Upgrade::UpgradeBase;

constexpr float c_lookAhead = 20;     ///< world units of track the bot plans for
constexpr float c_sideLimit = 1.8f;   ///< the widest offset it aims at, inside the track's edge
constexpr float c_sideStep = 0.05f;   ///< between the offsets it weighs
constexpr float c_hazardMargin = 0.35f;  ///< world units of air it leaves beside a hazard
constexpr double c_claimPatience = 2.5;  ///< seconds a good bot waits for the 5X zone
constexpr float c_screenMargin = 40;     ///< pixels from the screen's edge where a drag starts over
constexpr float c_lead = 2;              ///< how far past the aim the target goes, per unit of gap left

/// The gem on the track: where it is, the track it follows, and what the bot remembers of both.
struct Runner {
    AutoplayCache* Cache = nullptr;
    Flow::LevelBase* Level = nullptr;
    Control::SplineController* Controller = nullptr;
    Engine::SplineFollower* Follower = nullptr;
    Engine::Spline* Track = nullptr;
    Models::DiamondPlayer* Gem = nullptr;
    double Distance = 0;  ///< world units from the track's start
    float Side = 0;       ///< the gem's sideways offset now
};

/// Where a thing stands as the runner sees it: how far down the track, and to which side.
struct Place {
    double Ahead = 0;
    float Side = 0;
};

Place PlaceOf(const Runner& runner, const Engine::Vec3& world) {
    // Gates and pickups stand still: the bot asks about the same points frame after frame.
    const double percent = runner.Cache->TrackPercent(*runner.Track, world);
    const Engine::SplineSample sample = runner.Track->Evaluate(percent);
    return {runner.Track->PercentToDistance(percent) - runner.Distance,
            glm::dot(world - sample.Position, sample.Right)};
}

/// Half the sideways width of an object's box collider, or `fallback` without one.
float HalfWidth(const Engine::GameObject& object, float fallback) {
    if (auto* box = object.GetComponent<Engine::BoxCollider>())
        return 0.5f * std::abs(box->Size.x * object.GetTransform().LossyScale().x);
    return fallback;
}

/// How much nearer things count: twice as much right in front as at the end of the look.
float Nearness(double ahead) { return 1.0f + static_cast<float>((c_lookAhead - ahead) / c_lookAhead); }

std::optional<Runner> FindRunner(Engine::World& world, AutoplayCache& cache) {
    auto* game = world.GetScene().FindObjectOfType<Flow::Game>(true);
    auto* level = game ? game->Current() : nullptr;
    if (!level) return std::nullopt;
    Runner r;
    r.Cache = &cache;
    r.Level = level;
    r.Controller = level->Owner().GetComponentInChildren<Control::SplineController>();
    if (!r.Controller) return std::nullopt;
    r.Follower = r.Controller->GetComponent<Engine::SplineFollower>();
    r.Gem = r.Controller->GetComponent<Models::DiamondPlayer>();
    r.Track = r.Follower ? r.Follower->Spline.TryGet() : nullptr;
    if (!r.Track) return std::nullopt;
    r.Distance = r.Track->PercentToDistance(r.Follower->LatestSamplePercent());
    r.Side = r.Follower->MotionOffset.x;
    return r;
}

Models::CutPlanes* GemPlanes(const Runner& runner) {
    const auto* model = runner.Gem ? runner.Gem->Gem.TryGet() : nullptr;
    return model ? model->GetComponent<Models::CutPlanes>() : nullptr;
}

/// The side of the accessory gate's half that wears the correct look: +1 right, -1 left.
std::optional<float> CorrectHalf(const AccessoryUpgrade& gate) {
    auto correct = [&gate](const Engine::Handle<Engine::Renderer>& grad) {
        const auto* renderer = grad.TryGet();
        return renderer && gate.CorrectGrad.TryGet() && renderer->SharedMaterial.TryGet() == gate.CorrectGrad.TryGet();
    };
    if (correct(gate.RightGrad)) return 1.0f;
    if (correct(gate.LeftGrad)) return -1.0f;
    return std::nullopt;
}

/// The gem offset at which a cut gate's laser meets the cut's designed lines: the
/// live lines' misalignment measured as the gem's cut planes measure it, taken out
/// by moving the gem across. A side cut scores the same wherever it falls, but it
/// falls where the lines are too, so it is aimed the same way: with the gem right
/// under the beam instead, every pass would halve it. Without lines for this gate,
/// a side cut has the gem under its beam, and any other nothing.
std::optional<float> AlignedSide(const CutUpgrade& gate, const Runner& runner) {
    const auto* cutter = gate.Owner().GetComponentInChildren<Models::Upgrade::Cutter>();
    auto* planes = GemPlanes(runner);
    const auto* dummy = planes ? planes->ForwardDummy.TryGet() : nullptr;
    const int32_t index = gate.CutIndex;
    if (!cutter || !dummy || index < 0 || index >= static_cast<int32_t>(planes->CutGroups.size())) {
        if (!cutter || !cutter->Side) return std::nullopt;
        const auto* ray = cutter->RayDummy.TryGet();
        return PlaceOf(runner, (ray ? *ray : cutter->Owner()).GetTransform().Position()).Side;
    }
    Engine::Vec3 sum{0, 0, 0};
    int alive = 0;
    const Engine::GameObject* first = nullptr;
    for (auto& marker : planes->CutGroups[static_cast<size_t>(index)].Planes)
        if (const auto* m = marker.TryGet()) {
            if (!first) first = m;
            sum += m->GetTransform().Position();
            ++alive;
        }
    if (!first) return std::nullopt;
    const Engine::Transform& frame = dummy->GetTransform();
    const float p = frame.InverseTransformPoint(sum / static_cast<float>(alive)).x;
    const float h = frame.InverseTransformPoint(cutter->HitPos - first->GetTransform().Right()).x;
    // Moving the gem across by d takes d x (track right . frame right) off the misalignment.
    const Engine::SplineSample sample = runner.Track->Evaluate(runner.Follower->LatestSamplePercent());
    const float k = glm::dot(sample.Right, frame.Right());
    if (std::abs(k) < 0.2f) return std::nullopt;
    return runner.Side + (h - p) / k;
}

/// The offset a careful player steers to: into the correct half of an accessory
/// gate, through the lanes of gates (the paint booth of the ordered colour, round
/// the others), onto the cut's designed lines, around hazards and pickups that
/// take value, and onto carat and value pickups, weighing nearer things more.
float GoodAim(const Runner& runner, float current) {
    const Engine::GameObject& level = runner.Level->Owner();
    AutoplayCache& cache = *runner.Cache;
    const float gemHalf = HalfWidth(runner.Controller->Owner(), 0.4f);

    // Inside a cut gate (entered, its lines on the gem until the cut is done) the one
    // thing that matters is the cut's alignment.
    if (auto* planes = GemPlanes(runner); planes && planes->IsActive())
        for (auto* gate : cache.InLevel<UpgradeBase>(level))
            if (auto* cut = dynamic_cast<CutUpgrade*>(gate);
                cut && !cut->IsArmed() && cut->CutIndex == planes->ActiveIndex())
                if (auto side = AlignedSide(*cut, runner)) return std::clamp(*side, -c_sideLimit, c_sideLimit);

    struct Hazard {
        Place At;
        float Clear;
    };
    struct Lane {
        Place At;
        float Weight;
    };
    struct Half {
        Place At;
        float Sign;
    };
    std::vector<Hazard> hazards;
    std::vector<Hazard> avoid;  ///< things that do the gem harm without failing the level
    std::vector<Lane> lanes;
    std::vector<Half> halves;
    std::vector<Place> carats;
    std::vector<Place> values;  ///< pickups that add to the gem's value
    auto inView = [](const Place& p) { return p.Ahead > -0.5 && p.Ahead < c_lookAhead; };

    for (auto* hazard : cache.InLevel<Models::HardFailCollectible>(level)) {
        const Place p = PlaceOf(runner, hazard->GetTransform().Position());
        if (inView(p)) hazards.push_back({p, HalfWidth(hazard->Owner(), 0.5f) + gemHalf + c_hazardMargin});
    }
    for (auto* carat : cache.InLevel<Models::CaratCollectible>(level)) {
        const Place p = PlaceOf(runner, carat->GetTransform().Position());
        if (inView(p)) carats.push_back(p);
    }
    for (auto* pickup : cache.InLevel<Models::BasicCollectible>(level)) {
        const Place p = PlaceOf(runner, pickup->GetTransform().Position());
        if (!inView(p) || pickup->Value == 0) continue;
        if (pickup->Value > 0)
            values.push_back(p);
        else
            avoid.push_back({p, HalfWidth(pickup->Owner(), 0.5f) + gemHalf + 0.1f});
    }
    // The colour the customer ordered, as the order picture shows it; paint booths of
    // other colours are to be steered round.
    std::optional<COLOR> ordered;
    for (auto* bonus : cache.InLevel<Flow::DiamondBonus>(level)) ordered = bonus->OrderColor;
    for (auto* gate : cache.InLevel<UpgradeBase>(level)) {
        if (!gate->IsArmed()) continue;
        Place p = PlaceOf(runner, gate->GetTransform().Position());
        if (!inView(p)) continue;
        if (auto* accessory = dynamic_cast<AccessoryUpgrade*>(gate)) {
            if (auto sign = CorrectHalf(*accessory)) halves.push_back({p, *sign});
        } else if (auto* cut = dynamic_cast<CutUpgrade*>(gate)) {
            if (auto side = AlignedSide(*cut, runner)) p.Side = *side;
            lanes.push_back({p, 20});
        } else if (auto* paint = dynamic_cast<Models::Upgrade::PaintUpgrade*>(gate); paint && ordered) {
            if (paint->Color == *ordered)
                lanes.push_back({p, 20});
            else
                avoid.push_back({p, HalfWidth(gate->Owner(), 1) + gemHalf + 0.1f});
        } else {
            lanes.push_back({p, 3});
        }
    }

    float best = current;
    float bestCost = std::numeric_limits<float>::infinity();
    for (float x = -c_sideLimit; x <= c_sideLimit + 1e-4f; x += c_sideStep) {
        float cost = 0.5f * std::abs(x - current);
        for (auto& h : hazards)
            if (std::abs(x - h.At.Side) < h.Clear) cost += 1000 * Nearness(h.At.Ahead);
        for (auto& h : halves) {
            // The gate takes the gem's side as it enters: well inside the half, not on the seam.
            if (x * h.Sign < 0.3f) cost += 600 * Nearness(h.At.Ahead);
            cost += 2 * std::abs(x - h.Sign * AccessoryUpgrade::c_halfMiddle);
        }
        for (auto& l : lanes) cost += l.Weight * Nearness(l.At.Ahead) * std::abs(x - l.At.Side);
        for (auto& a : avoid)
            if (std::abs(x - a.At.Side) < a.Clear) cost += 300 * Nearness(a.At.Ahead);
        for (auto& c : carats)
            if (std::abs(x - c.Side) < 0.5f) cost -= 80 * Nearness(c.Ahead);
        for (auto& v : values)
            if (std::abs(x - v.Side) < 0.5f) cost -= 40 * Nearness(v.Ahead);
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

/// The offset of the nearest hazard ahead, or the centre line when none is left.
float FailAim(const Runner& runner) {
    double nearest = std::numeric_limits<double>::infinity();
    float aim = 0;
    for (auto* hazard : runner.Cache->InLevel<Models::HardFailCollectible>(runner.Level->Owner())) {
        const Place p = PlaceOf(runner, hazard->GetTransform().Position());
        if (p.Ahead > -0.5 && p.Ahead < nearest) {
            nearest = p.Ahead;
            aim = p.Side;
        }
    }
    return std::clamp(aim, -c_sideLimit, c_sideLimit);
}

/// The middle of `object`'s rect in screen pixels (origin bottom-left), through its root canvas.
std::optional<Engine::Vec2> ScreenMiddle(const Engine::GameObject& object) {
    const Engine::Canvas* root = nullptr;
    for (const Engine::GameObject* o = &object; o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Engine::Canvas>()) root = canvas;
    if (!root) return std::nullopt;
    return Engine::RectTransform::RectOf(object).Center() * root->ScaleFactor();
}

}  // namespace

Autoplay::Autoplay(Engine::World& world, Engine::ScriptedFingerSource& fingers, AutoplayMode mode, uint64_t seed)
    : _world(world), _fingers(fingers), _mode(mode), _random(seed) {
    auto& monitor = _world.Get<Utility::GameMonitor>();
    _subscriptions.push_back(
        monitor.Screens.Subscribe([this](const Utility::ScreenHappening& s) { OnScreen(s.Name, s.Shown); }));
    _subscriptions.push_back(
        monitor.Levels.Subscribe([this](const Utility::LevelHappening& l) { OnLevel(l.State); }));
}

Autoplay::~Autoplay() {
    for (auto& s : _subscriptions) s.Dispose();
}

void Autoplay::OnScreen(const std::string& name, bool shown) {
    if (name == "control") _waitingForTouch = shown;
    if (name == "fail") _failShown = shown;
}

void Autoplay::OnLevel(const std::string& state) {
    if (state == "started") {
        _playing = true;
    } else if (state == "won") {
        _playing = false;
        _wonPending = true;
        ++_won;
    } else if (state == "failed") {
        _playing = false;
    } else if (state == "destroyed") {
        _playing = false;
        if (_wonPending) ++_completed;
        _wonPending = false;
        _claimOpenedAt = -1;
    }
}

void Autoplay::Tap(Engine::Vec2 position) {
    _fingers.Press(c_tapFinger, position);
    _tapFramesLeft = 1;
}

bool Autoplay::TapButton(Engine::Button& button) {
    const auto at = ScreenMiddle(button.Owner());
    if (!at || !button.IsInteractable()) return false;
    // As a finger would find it: the topmost element under that point must belong to the button.
    auto& ui = _world.Get<Engine::UiSystem>();
    if (Engine::UiSystem::ButtonOf(ui.HitTest(*at)) != &button) return false;
    Tap(*at);
    return true;
}

void Autoplay::BeforeFrame() {
    const double now = _world.GetClock().Time;
    if (_tapFramesLeft > 0 && --_tapFramesLeft == 0) {
        _fingers.Release(c_tapFinger);
    } else if (_tapFramesLeft == 0) {
        if (Sdk::AdNetwork::Instance().CanClose()) {
            // A watched advert over the game waits for its close button, as a player would tap it.
            auto* overlay = _world.GetScene().FindObjectOfType<Views::AdOverlayView>(true);
            if (auto* close = overlay ? overlay->CloseButton() : nullptr) TapButton(*close);
        } else if (_waitingForTouch) {
            Tap(Engine::Input::ScreenSize() * 0.5f);
        } else if (_failShown) {
            auto* view = _world.GetScene().FindObjectOfType<Views::GameView>(true);
            if (auto* retry = view ? view->RetryButton() : nullptr) TapButton(*retry);
        } else if (auto* game = _world.GetScene().FindObjectOfType<Flow::Game>(true); game && game->Current()) {
            auto claims = _cache.InLevel<Views::ClaimMultiplierView>(game->Current()->Owner(), true);
            auto* claim = claims.empty() ? nullptr : claims.front();
            if (claim && claim->Active()) {
                if (_claimOpenedAt < 0) _claimOpenedAt = now;
                // A good player waits for the arrow over 5X, though not for ever.
                const bool ready = _mode != AutoplayMode::Good || claim->Multiplier() == 5 ||
                                   now - _claimOpenedAt > c_claimPatience;
                auto* button = claim->ClaimButton();
                if (ready && button && TapButton(*button)) _claimOpenedAt = -1;
            } else {
                _claimOpenedAt = -1;
            }
        }
    }

    if (_playing) {
        Steer();
    } else if (_steer == Finger::Held) {
        _fingers.Release(c_steerFinger);
        _steer = Finger::Up;
        _aim.reset();
    } else {
        _steer = Finger::Up;
    }
}

void Autoplay::Steer() {
    auto runner = FindRunner(_world, _cache);
    if (!runner || !runner->Controller->Active) return;
    const Engine::Vec2 home{Engine::Input::ScreenSize().x * 0.5f, Engine::Input::ScreenSize().y * 0.3f};
    if (_steer != Finger::Held) {
        // A finger's first frame carries no movement: steering starts on the next one.
        _steerAt = home;
        _fingers.Press(c_steerFinger, home);
        _steer = Finger::Held;
        return;
    }
    const float dt = _world.GetClock().DeltaTime > 0 ? _world.GetClock().DeltaTime : _world.GetClock().FixedDeltaTime;
    if (_mode == AutoplayMode::Random) {
        const double now = _world.GetClock().Time;
        if (now >= _randomUntil) {
            _randomUntil = now + std::uniform_real_distribution<double>(0.3, 1.2)(_random);
            _randomVelocity = std::uniform_real_distribution<float>(-1500, 1500)(_random);
        }
        const float pixels = std::clamp(_randomVelocity * dt, -c_maxDragPerFrame, c_maxDragPerFrame);
        const float x = _steerAt.x + pixels;
        if (x < c_screenMargin || x > Engine::Input::ScreenSize().x - c_screenMargin) {
            _fingers.Release(c_steerFinger);
            _steer = Finger::Lifted;
            _randomVelocity = -_randomVelocity;
            return;
        }
        _steerAt.x = x;
        _fingers.MoveTo(c_steerFinger, _steerAt);
        _aim = runner->Controller->TargetOffset();
        return;
    }

    const float current = _aim.value_or(runner->Side);
    _aim = _mode == AutoplayMode::Good ? GoodAim(*runner, current) : FailAim(*runner);
    if (runner->Controller->Locked() || runner->Controller->SteerSpeed <= 0) return;
    // The gem only closes on the controller's target at its responsiveness, and a cut's
    // lines move as the gem turns: a target set past the aim by the gap still to close
    // brings the gem there sooner and keeps it near a moving aim.
    const float target = std::clamp(*_aim + c_lead * (*_aim - runner->Side), -c_sideLimit, c_sideLimit);
    DragBy(target - runner->Controller->TargetOffset(), runner->Controller->SteerSpeed);
}

void Autoplay::DragBy(float units, float steerSpeed) {
    const float dt = _world.GetClock().DeltaTime > 0 ? _world.GetClock().DeltaTime : _world.GetClock().FixedDeltaTime;
    const float scaling = _world.Get<Engine::InputSystem>().ScalingFactor();
    if (std::abs(units) < 1e-3f || !(scaling > 0)) return;
    const float pixels = std::clamp(units / (dt * steerSpeed * scaling), -c_maxDragPerFrame, c_maxDragPerFrame);
    const float x = _steerAt.x + pixels;
    if (x < c_screenMargin || x > Engine::Input::ScreenSize().x - c_screenMargin) {
        // Out of screen to drag on: lift and put the finger down again in the middle.
        _fingers.Release(c_steerFinger);
        _steer = Finger::Lifted;
        return;
    }
    _steerAt.x = x;
    _fingers.MoveTo(c_steerFinger, _steerAt);
}

}  // namespace Vorel::App
