#pragma once
// Reads the UI of a scene into triangles: every enabled root canvas in the order
// touches are tested (UiSystem::CanvasesInDrawOrder), and inside each, depth first,
// a parent before its children, each object's graphics in component order. So
// what a touch hits is what is drawn on top. Elements are laid out as the engine
// lays them out (RectTransform::Layout); an object's local scale and turn about z
// are applied about its pivot and carry down to its children, as the game's pops
// and the claim pointer's sweep need. Canvas groups multiply their alpha down the
// tree, and a subtree at alpha 0 is left out.
//
// Texts are laid out in the font atlas the 3D texts use (TextLayout): wrapped to
// their rect's width unless told not to, placed by their alignment. A light text
// gets a dark outline and a soft drop shadow, so that white reads on the bright
// world; a dark text (on a light panel) is drawn plain.

#include "engine/core/Math.h"
#include "engine/render/ui/SpriteAtlas.h"
#include "engine/render/ui/UiAffine.h"
#include "engine/render/ui/UiMesh.h"
#include "engine/ui/Rect.h"

namespace Engine {

class FontAtlas;
class GameObject;
class Image;
class Scene;
class Text;

class UiCollector {
public:
    /// Draws from `atlas`, which must outlive the collector.
    explicit UiCollector(const SpriteAtlas& atlas) : _atlas(atlas) {}

    /// Adds the UI of `scene`, on a game screen of `screenPixels`, to `mesh`. Returns
    /// how many graphics were drawn.
    int Collect(Scene& scene, Vec2 screenPixels, UiMesh& mesh);

    /// Lays texts out in `font` (which must outlive the collector); null leaves texts out.
    void SetFont(const FontAtlas* font) { _font = font; }

    /// The sprite an image of that name draws: the named one, or the plain white patch
    /// for no name or a name the atlas lacks.
    const SpriteFrame& FrameOf(const std::string& sprite) const;

private:
    void Visit(const GameObject& object, const Rect& parentRect, const UiAffine& parentToClip, float parentAlpha);
    void AddImage(const Image& image, const Rect& rect, const UiAffine& toClip, float alpha);
    void AddText(const Text& text, const Rect& rect, const UiAffine& toClip, float alpha);

    const SpriteAtlas& _atlas;
    const FontAtlas* _font = nullptr;
    UiMesh* _mesh = nullptr;
    int _graphics = 0;
};

}  // namespace Engine
