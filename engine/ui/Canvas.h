#pragma once
// The root of a UI tree. Layouts are made for a portrait reference screen of
// 1080 x 1920 canvas units. On a screen of another shape the canvas is by default
// scaled by its limiting axis (Expand), so that the whole reference screen fits and
// nothing laid out inside it is cut off: a taller phone gains height, a wider window
// gains width. It can instead match the width, the height, or a blend of the two
// (MatchWidthOrHeight 0 = width, 1 = height, blended in log space so that 0.5 splits
// a mismatch evenly). Either way the canvas rect covers the whole screen in canvas
// units, and touches are mapped to those units by the same scale. A canvas below
// another canvas is laid out as an ordinary element of its parent.

#include "engine/core/Reflect.h"
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScreenMatchMode.h"

namespace Engine {

class Canvas final : public Component {
public:
    /// The portrait screen layouts are made for, in canvas units.
    static constexpr Vec2 c_referenceResolution{1080, 1920};

    Vec2 ReferenceResolution = c_referenceResolution;  ///< canvas units of the layout's design screen
    int SortOrder = 0;                     ///< canvases with a higher order draw later, on top
    ScreenMatchMode MatchMode = ScreenMatchMode::Expand;  ///< how the reference is scaled to the screen

    static void Fields(FieldList& f);

    /// How far the scaling follows the height rather than the width, 0..1.
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    /// 0 matches the width, 1 the height; clamped to 0..1.
    void SetMatchWidthOrHeight(float match);

    /// Screen pixels per canvas unit on a screen of `screenPixels`.
    float ScaleFactor(Vec2 screenPixels) const;
    /// The same for the current screen.
    float ScaleFactor() const { return ScaleFactor(ScreenSize()); }
    /// The whole screen in canvas units: (0, 0) to screen size / scale factor.
    Rect CanvasRect() const;
    /// A screen position (pixels, origin bottom-left) in canvas units.
    Vec2 ScreenToCanvas(Vec2 screenPixels) const { return screenPixels / ScaleFactor(); }
    /// No canvas above it: it covers the screen and is sorted with the other root canvases.
    bool IsRoot() const;

    /// The current world's screen size in pixels (the reference size outside a world).
    static Vec2 ScreenSize();

    /// Makes sure the world's UI system exists, so that touches reach this canvas.
    void Awake() override;

private:
    float _matchWidthOrHeight = 0;
};

}  // namespace Engine
