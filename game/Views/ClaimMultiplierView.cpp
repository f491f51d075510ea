#include "Views/ClaimMultiplierView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Flow/LevelEvents.h"
#include "Services/AdServiceProxy.h"
#include "Utility/MessageBus.h"
#include "engine/frame/World.h"

namespace Vorel::Views {

namespace {
constexpr double c_noThanksDelay = 3;  ///< seconds before the plain total can be taken
const Engine::Rgba c_labelColor{1, 1, 1, 1};
const Engine::Rgba c_highlightColor{0, 0, 0, 1};
const Engine::Vec3 c_labelScale{1, 1, 1};
const Engine::Vec3 c_highlightScale{1.25f, 1.25f, 1.25f};

/// `money` times `factor`, held inside the 32-bit range instead of wrapping.
int32_t Times(int32_t money, int32_t factor) {
    const int64_t product = static_cast<int64_t>(money) * factor;
    return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

/// The multiplier of a zone. The labels read 2, 3, 5, 3, 2 from end to end.
int32_t ZoneMultiplier(size_t index) {
    switch (index) {
        case 0:
        case 4: return 2;
        case 1:
        case 3: return 3;
        default: return 5;
    }
}
}  // namespace

void ClaimMultiplierView::Fields(Engine::FieldList& f) {
    f.Add("_moveSpeed", &ClaimMultiplierView::_moveSpeed);
    f.Add("_zRotationMax", &ClaimMultiplierView::_zRotationMax);
    f.Add("_arrow", &ClaimMultiplierView::_arrow);
    f.Add("_xTexts", &ClaimMultiplierView::_xTexts);
    f.Add("_claimText", &ClaimMultiplierView::_claimText);
    f.Add("_claimMoney", &ClaimMultiplierView::_claimMoney);
    f.Add("_claimButton", &ClaimMultiplierView::_claimButton);
    f.Add("_noThanksButton", &ClaimMultiplierView::_noThanksButton);
    f.Add("_t", &ClaimMultiplierView::_t);
    f.Add("_mult", &ClaimMultiplierView::_mult);
    f.Add("_money", &ClaimMultiplierView::_money);
    f.Add("_multiplier", &ClaimMultiplierView::_multiplier);
    f.Add("_active", &ClaimMultiplierView::_active);
}

void ClaimMultiplierView::Awake() { _canvas = GetComponent<Engine::CanvasGroup>(); }

void ClaimMultiplierView::Start() {
    Engine::Handle<ClaimMultiplierView> self(this);
    if (auto* noThanks = _noThanksButton.TryGet())
        noThanks->AddListener([self] {
            if (auto* view = self.TryGet()) view->OnNoThanks();
        });
    if (auto* claim = _claimButton.TryGet())
        claim->AddListener([self] {
            if (auto* view = self.TryGet()) view->OnClaim();
        });
}

void ClaimMultiplierView::InitClaimView(int32_t money, std::function<void()> onClaim) {
    ShowPanel(true);
    _onClaim = std::move(onClaim);
    if (auto* noThanks = _noThanksButton.TryGet()) {
        Engine::GameObject& button = noThanks->Owner();
        button.SetActive(false);
        // Not cancelled on closing: the button may come back inside the hidden panel, which takes no touches.
        Engine::Handle<Engine::GameObject> target(&button);
        Engine::World::Current().Timers().After(
            c_noThanksDelay,
            [target] {
                if (auto* object = target.TryGet()) object->SetActive(true);
            },
            target);
    }
    _money = money;
    _active = true;
    _state = ClaimState::Open;
    ++_opening;
    // _t and _mult carry on: a fresh panel starts at the + end, moving toward the - end.
}

void ClaimMultiplierView::Update() {
    if (!_active) return;
    const float p = std::clamp(_t, 0.0f, 1.0f);
    if (auto* arrow = _arrow.TryGet())
        arrow->GetTransform().SetEulerAngles({0, 0, _zRotationMax + (-_zRotationMax - _zRotationMax) * p});
    const size_t n = _xTexts.size();
    // The last zone is closed at its far end, so p = 1 still falls inside it.
    size_t index = static_cast<size_t>(std::floor(p * static_cast<float>(n)));
    if (n > 0 && index >= n) index = n - 1;
    ShowZone(index);
    _t += Engine::Time::DeltaTime() * static_cast<float>(_mult);
    if (_t > 1 || _t < 0) {
        _t = std::clamp(_t, 0.0f, 1.0f);
        _mult = -_mult;
    }
}

void ClaimMultiplierView::ShowZone(size_t index) {
    for (const auto& label : _xTexts) {
        auto* text = label.TryGet();
        if (!text) continue;
        text->Color = c_labelColor;
        text->GetTransform().SetLocalScale(c_labelScale);
    }
    if (index < _xTexts.size())
        if (auto* text = _xTexts[index].TryGet()) {
            text->Color = c_highlightColor;
            text->GetTransform().SetLocalScale(c_highlightScale);
        }
    _multiplier = ZoneMultiplier(index);
    if (auto* caption = _claimText.TryGet()) caption->Value = "CLAIM " + std::to_string(_multiplier) + "X";
    if (auto* money = _claimMoney.TryGet()) money->Value = "+" + std::to_string(Times(_money, _multiplier)) + "$";
}

void ClaimMultiplierView::OnNoThanks() {
    // Only an open panel answers: not one whose advert is still playing, nor a closed one.
    if (_state != ClaimState::Open) return;
    Close(_money);
    if (Services::AdServiceProxy::InterAdAvailabe()) Services::AdServiceProxy::ShowInterstitial();
}

void ClaimMultiplierView::OnClaim() {
    if (_state != ClaimState::Open) return;
    _state = ClaimState::WaitingForAdvert;
    Engine::Handle<ClaimMultiplierView> self(this);
    const uint32_t opening = _opening;
    const bool showing = Services::AdServiceProxy::ShowRewarded([self, opening](Sdk::ShowResult res) {
        // A panel gone with its level, or opened anew since, has nothing to pay out for this advert.
        auto* view = self.TryGet();
        if (!view || view->_opening != opening || view->_state != ClaimState::WaitingForAdvert) return;
        view->OnRewardedResult(res);
    });
    if (!showing) Close(_money);
}

void ClaimMultiplierView::OnRewardedResult(Sdk::ShowResult res) {
    // A panel that never swung has no zone yet; the advert then earns the plain total, not nothing.
    const int32_t multiplier = _multiplier > 0 ? _multiplier : 1;
    Close(res == Sdk::ShowResult::Finished ? Times(_money, multiplier) : _money);
}

void ClaimMultiplierView::Close(int32_t amount) {
    // Closed before anything runs, so a tap or a handler that reaches back here cannot pay twice.
    _state = ClaimState::Closed;
    auto onClaim = std::exchange(_onClaim, nullptr);
    Engine::Handle<ClaimMultiplierView> self(this);
    Flow::AddMoneyEvent money;
    money.Amount = amount;
    Utility::MessageBus::PublishPersistent(money);
    if (onClaim) onClaim();
    // What the money or the claim handler set off may have taken the level, and this panel, with it.
    if (!self.TryGet()) return;
    _active = false;
    ShowPanel(false);
}

void ClaimMultiplierView::ShowPanel(bool shown) {
    auto* group = _canvas.TryGet();
    if (!group) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->BlocksRaycasts = shown;
}

}  // namespace Vorel::Views
