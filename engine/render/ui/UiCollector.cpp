#include "engine/render/ui/UiCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

namespace {

/// Below this an element is scaled to nothing and its subtree is not drawn.
constexpr float c_flat = 1e-6f;
/// How thick a light text's outline is, in lines of its size (the atlas's padding bounds it).
constexpr float c_outlineLines = 0.09f;
/// Where a light text's drop shadow falls, in lines of its size, and how dark it is.
constexpr Vec2 c_shadowOffset{0.02f, -0.07f};
constexpr float c_shadowAlpha = 0.35f;
/// How much softer than the glyph's own edge the shadow's is.
constexpr float c_shadowSoftness = 3;
/// How far the outline and the shadow may reach past the glyphs, in lines: the text
/// is laid out this far inside its rect, so that all its ink stays in the rect.
constexpr float c_inkMarginSide = 0.12f;
constexpr float c_inkMarginTop = 0.1f;
constexpr float c_inkMarginBottom = 0.2f;
/// Texts lighter than this (by luminance) get an outline and a shadow.
constexpr float c_lightText = 0.55f;

float Luminance(const Rgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TextAlign AlignOf(TextAnchor anchor) {
    switch (ColumnOf(anchor)) {
        case 0: return TextAlign::Left;
        case 2: return TextAlign::Right;
        default: return TextAlign::Center;
    }
}

/// The object's own scale and turn about its pivot; identity without a rect transform.
UiAffine LocalTurnAndScale(const GameObject& object, const Rect& rect) {
    const auto* layout = object.GetComponent<RectTransform>();
    if (!layout) return {};
    const Transform& t = object.GetTransform();
    const Vec3& s = t.LocalScale();
    const Quat& q = t.LocalRotation();
    if (s == Vec3(1) && q == c_identity) return {};
    const Vec3 x = q * Vec3(s.x, 0, 0);
    const Vec3 y = q * Vec3(0, s.y, 0);
    const Vec2 pivot = rect.Min + rect.Size() * layout->Pivot;
    return UiAffine::About(pivot, {x.x, x.y}, {y.x, y.y});
}

}  // namespace

const SpriteFrame& UiCollector::FrameOf(const std::string& sprite) const {
    if (sprite.empty()) return _atlas.White();
    const SpriteFrame* frame = _atlas.Find(sprite);
    return frame ? *frame : _atlas.White();
}

int UiCollector::Collect(Scene& scene, Vec2 screenPixels, UiMesh& mesh) {
    _mesh = &mesh;
    _graphics = 0;
    for (Canvas* canvas : UiSystem::CanvasesInDrawOrder(scene)) {
        const Rect screen{{0, 0}, screenPixels / canvas->ScaleFactor(screenPixels)};
        Visit(canvas->Owner(), screen, UiAffine::CanvasToClip(screen.Size()), 1);
    }
    _mesh = nullptr;
    return _graphics;
}

void UiCollector::Visit(const GameObject& object, const Rect& parentRect, const UiAffine& parentToClip,
                        float parentAlpha) {
    if (!object.ActiveInHierarchy()) return;
    const auto* canvas = object.GetComponent<Canvas>();
    // A root canvas takes the screen rect it is given; anything below is laid out in its parent.
    const Rect rect = canvas && canvas->IsRoot() ? parentRect : RectTransform::Layout(object, parentRect);
    float alpha = parentAlpha;
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>())
        if (group->Enabled()) alpha *= group->Alpha();
    if (alpha <= 0) return;
    const UiAffine toClip = canvas && canvas->IsRoot() ? parentToClip : parentToClip.After(LocalTurnAndScale(object, rect));
    if (std::abs(toClip.Determinant()) < c_flat * std::abs(parentToClip.Determinant())) return;

    for (const auto& component : object.Components()) {
        if (!component->Enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get())) AddImage(*image, rect, toClip, alpha);
        else if (const auto* text = dynamic_cast<const Text*>(component.get())) AddText(*text, rect, toClip, alpha);
    }
    for (const auto& child : object.Children()) Visit(*child, rect, toClip, alpha);
}

void UiCollector::AddImage(const Image& image, const Rect& rect, const UiAffine& toClip, float alpha) {
    Rgba color = image.Color;
    color.a *= alpha;
    if (color.a <= 0 || image.FillAmount() <= 0) return;
    const UiFill fill{image.Fill, image.FillAmount(), image.FillOrigin, image.FillClockwise};
    const size_t before = _mesh->VertexCount();
    _mesh->Image(toClip, rect, FrameOf(image.Sprite), color, fill);
    if (_mesh->VertexCount() > before) ++_graphics;
}

}  // namespace Engine

namespace Engine {

void UiCollector::AddText(const Text& text, const Rect& rect, const UiAffine& toClip, float alpha) {
    Rgba color = text.Color;
    color.a *= alpha;
    if (!_font || text.Value.empty() || !(text.FontSize > 0) || color.a <= 0) return;
    const float size = text.FontSize;
    const Rect room{rect.Min + Vec2(c_inkMarginSide, c_inkMarginBottom) * size,
                    rect.Max - Vec2(c_inkMarginSide, c_inkMarginTop) * size};
    const TextBlock block =
        LayOut(*_font, text.Value, {size, AlignOf(text.Alignment), text.Wrap ? std::max(room.Size().x, size) : 0});
    if (block.Quads.empty()) return;
    // The block's box placed in the rect by the alignment's row and side.
    const int column = ColumnOf(text.Alignment), row = RowOf(text.Alignment);
    const float x = column == 0 ? room.Min.x : column == 2 ? room.Max.x - block.Size.x : room.Center().x - block.Size.x / 2;
    const float y = row == 0 ? room.Max.y - block.Size.y : row == 2 ? room.Min.y : room.Center().y - block.Size.y / 2;
    const Vec2 origin{x, y};

    const float edge = float(FontAtlas::c_edge) / 255;
    const bool light = Luminance(text.Color) > c_lightText;
    const float outlinePixels = std::min(c_outlineLines * _font->PixelsPerLine(), float(_font->Padding()) - 1);
    const float outline = light ? edge - outlinePixels * _font->ValuePerPixel() / 255 : edge;
    auto glyphs = [&](Vec2 offset, Rgba tint, Vec4 style) {
        for (const GlyphQuad& q : block.Quads)
            _mesh->Quad(toClip, Rect{origin + offset + q.Min, origin + offset + q.Max}, q.UvMin, q.UvMax, tint, style);
    };
    // Every shadow first, so that no glyph's shadow falls over its neighbour.
    if (light) glyphs(c_shadowOffset * size, {0, 0, 0, color.a * c_shadowAlpha}, {1, outline, c_shadowSoftness, 1});
    glyphs({0, 0}, color, {1, outline, 1, 0});
    ++_graphics;
}

}  // namespace Engine
