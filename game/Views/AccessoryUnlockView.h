#pragma once

#include <functional>

#include "Models/Accessory.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "sdk/Ads/ShowResult.h"

namespace Vorel::Flow {
struct UnlockAccessoryEvent;
}

namespace Vorel::Views {

/// The win screen's accessory gift: the accessory's icon, a pulsing claim button that
/// plays a rewarded advert (watched to the end, it unlocks the accessory) and a lose
/// button that turns the gift down, shown after 3 seconds.
class AccessoryUnlockView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

    /// Called when the win screen shows, after this win's gift record arrived: opens the
    /// panel if a gift is due (`onComplete` runs once it is answered), else runs `onComplete` now.
    void OnLevelEnd(std::function<void()> onComplete);

protected:
    void Awake() override;

private:
    void OnGift(const Flow::UnlockAccessoryEvent& ev);
    void OnClaim();
    void OnLose();
    /// One claimed gift, waiting for its advert's result.
    struct Offer {
        Engine::Handle<Models::Accessory> Accessory;
        std::function<void()> Done;
        bool Answered = false;
    };

    static void OnRewardedResult(Offer& offer, Sdk::ShowResult res);
    static void RunOnce(std::function<void()>& callback);
    void ShowPanel(bool shown);

    Engine::Handle<Engine::Image> _icon;
    Engine::Handle<Engine::Button> _claimButton;
    Engine::Handle<Engine::Button> _loseButton;
    std::function<void()> _onComplete;          ///< given by OnLevelEnd; run once the gift is answered
    Engine::Handle<Models::Accessory> _accessory;  ///< the accessory of the last gift record
    bool _shown = false;                        ///< the last gift record offered a gift
    Engine::Handle<Engine::CanvasGroup> _group;  ///< this view's own group, found at creation
    bool _open = false;  ///< the panel waits for an answer; claim and lose count once per offer
};

}  // namespace Vorel::Views
