#include "Views/AccessoryUnlockView.h"

#include <memory>
#include <utility>

#include "Flow/UnlockEvents.h"
#include "Services/AdServiceProxy.h"
#include "Utility/MessageBus.h"
#include "engine/frame/World.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Views {

namespace {
constexpr double c_loseButtonDelay = 3;  ///< seconds before the gift can be turned down
const Engine::Vec3 c_pulse{0.2f, 0.2f, 0.2f};
constexpr float c_pulseSeconds = 1;
}  // namespace

void AccessoryUnlockView::Fields(Engine::FieldList& f) {
    f.Add("_icon", &AccessoryUnlockView::_icon);
    f.Add("_claimButton", &AccessoryUnlockView::_claimButton);
    f.Add("_loseButton", &AccessoryUnlockView::_loseButton);
    f.Add("_shown", &AccessoryUnlockView::_shown);
}

void AccessoryUnlockView::Awake() {
    _group = GetComponent<Engine::CanvasGroup>();
    ShowPanel(false);
    Engine::Handle<AccessoryUnlockView> self(this);
    if (auto* claim = _claimButton.TryGet()) {
        Engine::Tweens::BlendableScaleBy(claim->GetTransform(), c_pulse, c_pulseSeconds)
            .SetLoops(-1, Engine::LoopType::Yoyo);
        claim->AddListener([self] {
            if (auto* view = self.TryGet()) view->OnClaim();
        });
    }
    if (auto* lose = _loseButton.TryGet())
        lose->AddListener([self] {
            if (auto* view = self.TryGet()) view->OnLose();
        });
    Utility::MessageBus::OnEventPersistent<Flow::UnlockAccessoryEvent>().Subscribe(
        [this](const Flow::UnlockAccessoryEvent& ev) { OnGift(ev); }, this);
}

void AccessoryUnlockView::OnGift(const Flow::UnlockAccessoryEvent& ev) {
    // A record that offers a gift but names no live accessory has nothing to give.
    _shown = ev.Show && ev.Accessory.TryGet();
    if (!_shown) return;
    _accessory = ev.Accessory;
    if (auto* icon = _icon.TryGet()) icon->Sprite = _accessory->Icon;
}

void AccessoryUnlockView::OnLevelEnd(std::function<void()> onComplete) {
    if (!_shown) {
        ShowPanel(false);
        if (onComplete) onComplete();
        return;
    }
    ShowPanel(true);
    _onComplete = std::move(onComplete);
    _open = true;
    if (auto* lose = _loseButton.TryGet()) {
        Engine::GameObject& button = lose->Owner();
        button.SetActive(false);
        // Not cancelled when the gift is answered early: the button comes back inside the hidden panel.
        Engine::Handle<Engine::GameObject> target(&button);
        Engine::World::Current().Timers().After(
            c_loseButtonDelay,
            [target] {
                if (auto* object = target.TryGet()) object->SetActive(true);
            },
            target);
    }
}

void AccessoryUnlockView::OnClaim() {
    // The panel answers once: a second tap while the advert plays must not start
    // another advert, unlock twice or complete twice.
    if (!_open) return;
    _open = false;
    // The accessory and the callback of this offer, whatever arrives before the
    // advert ends; the result needs neither the view nor its scene object.
    auto offer = std::make_shared<Offer>(Offer{_accessory, std::exchange(_onComplete, nullptr), false});
    const bool showing =
        Services::AdServiceProxy::ShowRewarded([offer](Sdk::ShowResult res) { OnRewardedResult(*offer, res); });
    if (!showing) RunOnce(offer->Done);
    ShowPanel(false);
}

void AccessoryUnlockView::OnRewardedResult(Offer& offer, Sdk::ShowResult res) {
    // Only the first result of an advert counts.
    if (offer.Answered) return;
    offer.Answered = true;
    if (res == Sdk::ShowResult::Finished)
        if (auto* accessory = offer.Accessory.TryGet()) accessory->Unlock();
    RunOnce(offer.Done);
}

void AccessoryUnlockView::OnLose() {
    if (!_open) return;
    _open = false;
    RunOnce(_onComplete);
    ShowPanel(false);
}

void AccessoryUnlockView::RunOnce(std::function<void()>& callback) {
    // Emptied before it runs, so a callback that reaches back here cannot run it again.
    auto run = std::exchange(callback, nullptr);
    if (run) run();
}

void AccessoryUnlockView::ShowPanel(bool shown) {
    auto* group = _group.TryGet();
    if (!group) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->BlocksRaycasts = shown;
}

}  // namespace Vorel::Views
