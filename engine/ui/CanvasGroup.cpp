#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace Engine {

namespace {
// Every enabled group from `object` up to the top, nearest first, until `visit` says stop.
template <class Visit>
void ForEachGroupAbove(const GameObject& object, Visit visit) {
    for (const GameObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled() && !visit(*group)) return;
}
}  // namespace

void CanvasGroup::Fields(FieldList& f) {
    f.Add("Alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha);
    f.Add("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
    f.Add("Interactable", &CanvasGroup::Interactable);
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::isnan(alpha) ? 0 : Clamp01(alpha); }

float CanvasGroup::EffectiveAlpha() const {
    // Starts above this object's groups with this group itself, so a disabled
    // group still reports what it would draw with once enabled.
    float alpha = _alpha;
    for (CanvasGroup* group : Owner().GetComponents<CanvasGroup>())
        if (group != this && group->Enabled()) alpha *= group->_alpha;
    if (const GameObject* parent = Owner().Parent()) alpha *= AlphaAt(*parent);
    return alpha;
}

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1;
    ForEachGroupAbove(object, [&](CanvasGroup& group) {
        alpha *= group._alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool blocks = true;
    ForEachGroupAbove(object, [&](CanvasGroup& group) { return blocks = group.BlocksRaycasts; });
    return blocks;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool interactable = true;
    ForEachGroupAbove(object, [&](CanvasGroup& group) { return interactable = group.Interactable; });
    return interactable;
}

}  // namespace Engine
