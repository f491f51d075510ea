#include "Views/UnlockableView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Flow/UnlockEvents.h"
#include "Utility/MessageBus.h"
#include "engine/frame/World.h"
#include "engine/routine/RoutineHandle.h"

namespace Vorel::Views {

namespace {
void ShowGroup(Engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->BlocksRaycasts = shown;
}
}  // namespace

void UnlockableView::Fields(Engine::FieldList& f) {
    f.Add("_back", &UnlockableView::_back);
    f.Add("_fill", &UnlockableView::_fill);
    f.Add("_percent", &UnlockableView::_percent);
    f.Add("_claimGroup", &UnlockableView::_claimGroup);
    f.Add("_unlockedText", &UnlockableView::_unlockedText);
    f.Add("_unlockedIcon", &UnlockableView::_unlockedIcon);
    f.Add("_claimButton", &UnlockableView::_claimButton);
    f.Add("_claimAvail", &UnlockableView::_claimAvail);
}

void UnlockableView::Awake() {
    _group = GetComponent<Engine::CanvasGroup>();
    Utility::MessageBus::OnEventPersistent<Flow::ShowUnlockProgressEvent>().Subscribe(
        [this](const Flow::ShowUnlockProgressEvent& ev) { OnProgress(ev); }, this);
}

void UnlockableView::OnProgress(const Flow::ShowUnlockProgressEvent& ev) {
    _claimAvail = false;
    // Only the alpha: whether the panel takes touches is the scene's business.
    if (auto* group = _group.TryGet()) group->SetAlpha(ev.Show ? 1.0f : 0.0f);
    if (!ev.Show) return;
    const Models::Unlockable* item = ev.Unlockable.TryGet();
    if (!item) return;
    if (auto* back = _back.TryGet()) back->Sprite = item->DarkIcon;
    if (auto* fill = _fill.TryGet()) fill->Sprite = item->Icon;
    if (auto* text = _unlockedText.TryGet()) text->Value = item->Name + " cut unlocked!";
    if (auto* icon = _unlockedIcon.TryGet()) icon->Sprite = item->Icon;
    StartRoutine(CoFill(ev.OldPercent, item->Progress));
    // Exactly 1: the progression writes a whole item as 1, never as a sum of thirds.
    if (item->Progress == 1.0f) _claimAvail = true;
}

Engine::Routine UnlockableView::CoFill(float oldPercent, float percent) {
    float t = 0;
    do {
        t += Engine::Time::DeltaTime();
        const float v = oldPercent + (percent - oldPercent) * std::clamp(t, 0.0f, 1.0f);
        if (auto* fill = _fill.TryGet()) fill->SetFillAmount(v);
        if (auto* text = _percent.TryGet())
            text->Value = std::to_string(static_cast<int>(std::ceil(v * 100.0f))) + "%";
        co_await Engine::WaitForEndOfFrame{};
    } while (t < 1);
}

void UnlockableView::OnLevelEnd(std::function<void()> onClaim) {
    if (!_claimAvail) {
        if (onClaim) onClaim();
        return;
    }
    auto* button = _claimButton.TryGet();
    if (!button) {
        // Without a button the panel could never be closed; carry on as if it had been tapped.
        if (onClaim) onClaim();
        return;
    }
    button->RemoveAllListeners();
    // One claim per offer: a second tap arriving before the panel stops taking
    // touches must not run the callback again.
    auto claimed = std::make_shared<bool>(false);
    Engine::Handle<UnlockableView> self(this);
    button->AddListener([self, claimed, onClaim = std::move(onClaim)] {
        if (*claimed) return;
        *claimed = true;
        if (auto* view = self.TryGet()) ShowGroup(view->_claimGroup.TryGet(), false);
        if (onClaim) onClaim();
    });
    ShowGroup(_claimGroup.TryGet(), true);
}

}  // namespace Vorel::Views
