#include "engine/render/ui/UiCollector.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

namespace {

/// Below this an element is scaled to nothing and its subtree is not drawn.
constexpr float c_flat = 1e-6f;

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
