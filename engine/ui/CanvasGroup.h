#pragma once
// Fades, blocks or disables a whole UI subtree at once. Groups nest: a child
// takes touches only if every enabled group on its object and above takes them,
// is interactable only if every one is, and is drawn with the product of their
// alphas. A group whose component is disabled has no effect.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    bool BlocksRaycasts = true;  ///< the subtree takes touches; false lets them pass to what lies below
    bool Interactable = true;    ///< buttons in the subtree can be clicked

    static void Fields(FieldList& f);

    /// This group's own alpha, 0..1.
    float Alpha() const { return _alpha; }
    /// Clamped to 0..1; not a number counts as 0.
    void SetAlpha(float alpha);
    /// This group's alpha times that of every enabled group above it.
    float EffectiveAlpha() const;

    /// Product of the alphas of the enabled groups on `object` and above.
    static float AlphaAt(const GameObject& object);
    /// No enabled group on `object` or above lets touches pass.
    static bool BlocksRaycastsAt(const GameObject& object);
    /// No enabled group on `object` or above is non-interactable.
    static bool InteractableAt(const GameObject& object);

private:
    float _alpha = 1;
};

}  // namespace Engine
