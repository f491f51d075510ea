#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Vorel::Flow {
struct ShowUnlockProgressEvent;
}

namespace Vorel::Views {

/// The win screen's progress toward the next unlockable item, and the claim panel
/// of a completed one. Listens on the persistent channel for the whole game.
class UnlockableView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

    /// Called when the win screen shows, after this win's progress arrived: offers the
    /// claim panel of a completed item (`onClaim` runs when it is tapped), else runs `onClaim` now.
    void OnLevelEnd(std::function<void()> onClaim);
    /// Fills the item's picture from `oldPercent` to `percent` (0..1) over one second, with the percentage.
    Engine::Routine CoFill(float oldPercent, float percent);

protected:
    void Awake() override;

private:
    void OnProgress(const Flow::ShowUnlockProgressEvent& ev);

    Engine::Handle<Engine::Image> _back;          ///< the item's dark picture
    Engine::Handle<Engine::Image> _fill;          ///< the item's picture, filled up to the progress
    Engine::Handle<Engine::Text> _percent;
    Engine::Handle<Engine::CanvasGroup> _claimGroup;
    Engine::Handle<Engine::Text> _unlockedText;
    Engine::Handle<Engine::Image> _unlockedIcon;
    Engine::Handle<Engine::Button> _claimButton;
    bool _claimAvail = false;                     ///< the last progress completed an item
    Engine::Handle<Engine::CanvasGroup> _group;   ///< this view's own group, found at creation
};

}  // namespace Vorel::Views
