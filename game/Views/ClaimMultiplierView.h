#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/Ads/ShowResult.h"

namespace Vorel::Views {

/// The claim panel under the evaluation screen: an arrow swings over the 2X/3X/5X
/// labels, and the claim button offers the sale total times the label under the arrow
/// for a rewarded advert watched to the end. A no-thanks button, shown after 3 seconds,
/// takes the plain total. Either way the money goes out on the bus once and the panel closes.
class ClaimMultiplierView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

    /// Opens the panel for a sale total of `money`; `onClaim` runs once, after the money
    /// has been published, when the player has claimed.
    void InitClaimView(int32_t money, std::function<void()> onClaim);

    /// Multiplier of the zone under the arrow as of the last swing step (0 before the first).
    int32_t Multiplier() const { return _multiplier; }
    /// The arrow swings and the labels follow it.
    bool Active() const { return _active; }
    /// The button that claims the total times the zone under the arrow; null when the panel has none.
    Engine::Button* ClaimButton() const { return _claimButton.TryGet(); }

protected:
    /// Finds the panel's own canvas group.
    void Awake() override;
    /// Attaches the button handlers.
    void Start() override;
    /// One swing step while active.
    void Update() override;

private:
    /// Where a claim stands; each opening answers once.
    enum class ClaimState { Idle, Open, WaitingForAdvert, Closed };

    void OnNoThanks();
    void OnClaim();
    void OnRewardedResult(Sdk::ShowResult res);
    void Close(int32_t amount);
    void ShowPanel(bool shown);
    void ShowZone(size_t index);

    float _moveSpeed = 0;       ///< kept for the layout; the swing runs at one sweep per second
    float _zRotationMax = 0;    ///< degrees; the arrow swings between +this and -this about z
    Engine::Handle<Engine::RectTransform> _arrow;
    std::vector<Engine::Handle<Engine::Text>> _xTexts;  ///< the labels, from the + end to the - end
    Engine::Handle<Engine::Text> _claimText;
    Engine::Handle<Engine::Text> _claimMoney;
    Engine::Handle<Engine::Button> _claimButton;
    Engine::Handle<Engine::Button> _noThanksButton;
    float _t = 0;               ///< swing position: 0 at the + end, 1 at the - end
    int32_t _mult = 1;          ///< swing direction, +1 or -1
    int32_t _money = 0;         ///< the plain total to claim
    std::function<void()> _onClaim;
    int32_t _multiplier = 0;    ///< 2, 3 or 5: the zone under the arrow
    bool _active = false;
    Engine::Handle<Engine::CanvasGroup> _canvas;  ///< this panel's own group, found at creation
    ClaimState _state = ClaimState::Idle;
    uint32_t _opening = 0;      ///< counts openings, so an advert answers only the opening that asked for it
};

}  // namespace Vorel::Views
