/*
 * Computes layout on demand by walking the hierarchy, storing no result. RectOf recurses to the
 * top object, then applies Layout on the way back down, so each rect is derived from its parent's.
 * A root canvas ignores the rect handed to it.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void RectTransform::Fields(FieldList& f) {
    f.Add("AnchorMin", &RectTransform::AnchorMin);
    f.Add("AnchorMax", &RectTransform::AnchorMax);
    f.Add("Pivot", &RectTransform::Pivot);
    f.Add("AnchoredPosition", &RectTransform::AnchoredPosition);
    f.Add("SizeDelta", &RectTransform::SizeDelta);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    Vec2 parentSize = parent.Size();
    Vec2 anchorMin = parent.Min + AnchorMin * parentSize;
    Vec2 anchorMax = parent.Min + AnchorMax * parentSize;
    Vec2 size = anchorMax - anchorMin + SizeDelta;
    // With a 1080 x 1920 parent at the origin, anchors and pivot at (1, 1), SizeDelta (100, 100)
    // and AnchoredPosition (-20, -20), the pivot lands at (1060, 1900) and the rect runs from
    // (960, 1800) to there.
    Vec2 pivot = anchorMin + (anchorMax - anchorMin) * Pivot + AnchoredPosition;
    Vec2 min = pivot - size * Pivot;
    return Rect{min, min + size};
}

Rect RectTransform::WorldRect() const { return RectOf(Owner()); }

Rect RectTransform::Layout(const GameObject& object, const Rect& parent) {
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->CanvasRect();
    if (auto* rect = object.GetComponent<RectTransform>()) return rect->RectIn(parent);
    return parent;
}

Rect RectTransform::RectOf(const GameObject& object) {
    Rect parent = object.Parent() ? RectOf(*object.Parent()) : Rect{{0, 0}, Canvas::c_referenceResolution};
    return Layout(object, parent);
}

}  // namespace Engine
