#pragma once
// The advertising stand-in's own screen: on a phone the network draws its adverts
// over the game; here this view draws what the network says is on screen. A banner
// strip at the bottom once one is loaded; over everything, a card for an
// interstitial or a rewarded advert with its countdown, a skip button while a
// rewarded one counts down and a close button once the countdown is over. It only
// takes touches when the player decides how adverts end (the window's default); a
// scripted advert is drawn and lets every touch through, so that scripted runs play
// as they do undrawn.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/Ads/AdOnScreen.h"

namespace Vorel::Views {

class AdOverlayView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

    /// The skip button of a rewarded advert; null when the overlay has none.
    Engine::Button* SkipButton() const { return _skip.TryGet(); }
    /// The close button of an advert whose countdown is over; null when the overlay has none.
    Engine::Button* CloseButton() const { return _close.TryGet(); }

protected:
    /// Hides the overlay and the banner until the network shows something.
    void Awake() override;
    /// Attaches the buttons to the network.
    void Start() override;
    /// Follows what the network has on screen.
    void Update() override;

private:
    void ShowCard(Sdk::AdOnScreen advert);
    void ShowCountdown();
    static void SetActive(Engine::GameObject* object, bool active);
    static void SetText(const Engine::Handle<Engine::Text>& text, const std::string& value);

    Engine::Handle<Engine::CanvasGroup> _card;      ///< the full-screen advert
    Engine::Handle<Engine::GameObject> _cardPanel;  ///< pops in when an advert comes
    Engine::Handle<Engine::Text> _kind;             ///< what sort of advert this is
    Engine::Handle<Engine::Text> _message;          ///< what the player gets for watching
    Engine::Handle<Engine::Text> _countdown;        ///< whole seconds left
    Engine::Handle<Engine::Image> _ring;            ///< the share of the countdown left, as a ring
    Engine::Handle<Engine::Button> _skip;
    Engine::Handle<Engine::Button> _close;
    Engine::Handle<Engine::GameObject> _banner;
    Sdk::AdOnScreen _shown = Sdk::AdOnScreen::None;
    bool _bannerShown = false;
    bool _countdownOver = false;
};

}  // namespace Vorel::Views
