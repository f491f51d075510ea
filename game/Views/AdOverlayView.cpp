/*
 * Polls the advert network every frame and mirrors its answers in the scene. Update compares them
 * with what was last drawn: a change of advert goes through ShowCard, which resets the card, and
 * while one is up ShowCountdown keeps its ring, number and buttons current. The button listeners
 * just pass taps on to the network, so the card goes when a later poll sees the advert gone.
 */
#include "Views/AdOverlayView.h"

#include <cmath>

#include "engine/tween/Tweens.h"
#include "sdk/Ads/AdNetwork.h"

namespace Vorel::Views {

namespace {
constexpr float c_popSeconds = 0.3f;

// Null when the button is missing, which SetActive accepts, so a layout without a skip or close
// button needs no checks by the callers.
Engine::GameObject* OwnerOf(const Engine::Handle<Engine::Button>& button) {
    auto* b = button.TryGet();
    return b ? &b->Owner() : nullptr;
}
const Engine::Vec3 c_popFrom{0.8f, 0.8f, 1};
}  // namespace

void AdOverlayView::Fields(Engine::FieldList& f) {
    f.Add("_card", &AdOverlayView::_card);
    f.Add("_cardPanel", &AdOverlayView::_cardPanel);
    f.Add("_kind", &AdOverlayView::_kind);
    f.Add("_message", &AdOverlayView::_message);
    f.Add("_countdown", &AdOverlayView::_countdown);
    f.Add("_ring", &AdOverlayView::_ring);
    f.Add("_skip", &AdOverlayView::_skip);
    f.Add("_close", &AdOverlayView::_close);
    f.Add("_banner", &AdOverlayView::_banner);
}

void AdOverlayView::Awake() {
    // Update redraws on a change only, and _shown already starts at None, so the scene's own card
    // state would stay without this call.
    ShowCard(Sdk::AdOnScreen::None);
    SetActive(_banner.TryGet(), false);
}

void AdOverlayView::Start() {
    if (auto* skip = _skip.TryGet()) skip->AddListener([] { Sdk::AdNetwork::Instance().Skip(); });
    if (auto* close = _close.TryGet()) close->AddListener([] { Sdk::AdNetwork::Instance().Close(); });
}

void AdOverlayView::Update() {
    const Sdk::AdNetwork& network = Sdk::AdNetwork::Instance();
    if (network.IsBannerShown() != _bannerShown) {
        _bannerShown = network.IsBannerShown();
        SetActive(_banner.TryGet(), _bannerShown);
    }
    if (network.OnScreen() != _shown) ShowCard(network.OnScreen());
    if (_shown != Sdk::AdOnScreen::None) ShowCountdown();
}

void AdOverlayView::ShowCard(Sdk::AdOnScreen advert) {
    // Recorded before the card is looked up, or an overlay without a card would come back here
    // every frame while an advert runs.
    _shown = advert;
    _countdownOver = false;
    auto* group = _card.TryGet();
    if (!group) return;
    const bool shown = advert != Sdk::AdOnScreen::None;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->BlocksRaycasts = shown && Sdk::AdNetwork::Instance().WatcherDecides();
    if (!shown) return;
    const bool rewarded = advert == Sdk::AdOnScreen::Rewarded;
    SetText(_kind, rewarded ? "REWARDED ADVERT" : "ADVERT");
    SetText(_message, rewarded ? "Watch to the end for your bonus" : "The game goes on after the advert");
    SetActive(OwnerOf(_skip), rewarded);
    SetActive(OwnerOf(_close), false);
    if (auto* panel = _cardPanel.TryGet()) {
        Engine::Transform& transform = panel->GetTransform();
        // A pop still running from the previous advert would write the same scale as the new one.
        Engine::Tweens::Kill(*panel);
        transform.SetLocalScale(c_popFrom);
        Engine::Tweens::Scale(transform, {1, 1, 1}, c_popSeconds).SetEase(Engine::Ease::OutBack);
    }
}

void AdOverlayView::ShowCountdown() {
    const Sdk::AdNetwork& network = Sdk::AdNetwork::Instance();
    const double left = network.CountdownLeft();
    const double length = network.CountdownLength();
    // With 3 of 5 seconds left the ring is 0.6 full; a length of 0 gives an empty ring instead of
    // a division by zero.
    if (auto* ring = _ring.TryGet()) ring->SetFillAmount(length > 0 ? static_cast<float>(left / length) : 0.0f);
    // Rounded up, so 4.2 seconds left reads 5 and the last fraction still reads 1.
    SetText(_countdown, left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "");
    // A watched advert is over when the network says so, which may be a frame after the clock ran out.
    const bool over = network.WatcherDecides() ? network.CanClose() : left <= 0;
    // Buttons and message are touched just when the countdown flips between running and over.
    if (over == _countdownOver) return;
    _countdownOver = over;
    // A scripted advert goes by itself when it ends; a watched one waits to be closed.
    SetActive(OwnerOf(_skip), !over && _shown == Sdk::AdOnScreen::Rewarded);
    SetActive(OwnerOf(_close), network.CanClose());
    if (over) SetText(_message, _shown == Sdk::AdOnScreen::Rewarded ? "Bonus earned!" : "Close the advert to go on");
}

void AdOverlayView::SetActive(Engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

void AdOverlayView::SetText(const Engine::Handle<Engine::Text>& text, const std::string& value) {
    if (auto* t = text.TryGet(); t && t->Value != value) t->Value = value;
}

}  // namespace Vorel::Views
