#pragma once
// Where a UI element sits inside its parent's rectangle. The anchors mark two
// points of the parent rect (as shares of its size); when they coincide the
// element keeps a fixed size (SizeDelta) at that point, when they differ it
// stretches with the parent and SizeDelta is what it adds to the span between
// them. AnchoredPosition places the pivot relative to the anchors' point blended
// by the pivot, so a pivot of (1, 1) with top-right anchors hugs that corner.
// The object's 3D Transform plays no part in the layout.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Rect.h"

namespace Engine {

class GameObject;

class RectTransform final : public Component {
public:
    Vec2 AnchorMin{0.5f, 0.5f};        ///< share of the parent rect, 0..1
    Vec2 AnchorMax{0.5f, 0.5f};        ///< share of the parent rect, 0..1
    Vec2 Pivot{0.5f, 0.5f};            ///< share of this rect, 0..1
    Vec2 AnchoredPosition{0, 0};       ///< canvas units from the anchors' point to the pivot
    Vec2 SizeDelta{100, 100};          ///< canvas units added to the span between the anchors

    static void Fields(FieldList& f);

    /// This element's rect when its parent's rect is `parent` (canvas units).
    Rect RectIn(const Rect& parent) const;
    /// This element's rect in canvas units, laid out from the top of its canvas.
    Rect WorldRect() const;
    /// Whether a point in canvas units lies in WorldRect (edges included).
    bool Contains(Vec2 canvasPoint) const { return WorldRect().Contains(canvasPoint); }

    /// The rect `object` takes when its parent's rect is `parent`: a root canvas covers
    /// the screen, an element with a RectTransform is laid out in `parent`, and any
    /// other object takes its parent's rect whole.
    static Rect Layout(const GameObject& object, const Rect& parent);
    /// The rect `object` takes, laid out from the top of its tree. Above the top canvas
    /// (or with none) the reference screen of 1080 x 1920 units stands in.
    static Rect RectOf(const GameObject& object);
};

}  // namespace Engine
