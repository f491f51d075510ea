#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

void Button::Fields(FieldList& f) { f.Add("Interactable", &Button::Interactable); }

void Button::AddListener(std::function<void()> listener) {
    if (listener) _listeners.push_back(std::move(listener));
}

bool Button::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(Owner());
}

void Button::Click() {
    // A copy, because a listener may change the list or destroy this button.
    auto listeners = _listeners;
    for (auto& listener : listeners) listener();
}

}  // namespace Engine
