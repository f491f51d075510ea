#pragma once
// The triangles of a frame's UI, every canvas in one stream: images (plain,
// stretched, sliced, filled) and glyph quads, in clip space, each vertex with its
// texture coordinate, its colour and which texture it reads. Drawn in one call.

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ui/SpriteAtlas.h"
#include "engine/render/ui/UiAffine.h"
#include "engine/ui/FillMethod.h"
#include "engine/ui/Rect.h"

namespace Engine {

/// One vertex as the UI shader reads it.
struct UiVertex {
    Vec2 Position;  ///< clip space
    Vec2 Uv;        ///< in the texture the vertex reads
    Rgba Color;     ///< straight alpha
    /// x: 0 a sprite, 1 a glyph. For glyphs: y the outline's outer edge as a distance
    /// value (the glyph's own edge: no outline), z how many times softer the edges
    /// are than a screen pixel, w 1 for a shadow, drawn in its colour alone.
    Vec4 Style;
};

/// What share of an image shows, and how.
struct UiFill {
    FillMethod Method = FillMethod::Horizontal;
    float Amount = 1;  ///< 0..1
    int Origin = 0;
    bool Clockwise = true;
};

class UiMesh {
public:
    static constexpr int c_floatsPerVertex = sizeof(UiVertex) / sizeof(float);
    static_assert(sizeof(UiVertex) == 12 * sizeof(float));

    /// Empties the stream for the next frame.
    void Clear() { _vertices.clear(); }

    /// An image of `frame` over `rect` (canvas units, mapped by `toClip`) in `color`:
    /// sliced when the sprite has a border, then cut to `fill`.
    void Image(const UiAffine& toClip, const Rect& rect, const SpriteFrame& frame, Rgba color, const UiFill& fill);
    /// A quad over `rect` showing `uvMin`..`uvMax` of a texture; `style` as UiVertex says.
    void Quad(const UiAffine& toClip, const Rect& rect, Vec2 uvMin, Vec2 uvMax, Rgba color, Vec4 style = Vec4(0));

    size_t VertexCount() const { return _vertices.size(); }
    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    /// The stream as the vertex buffer takes it.
    std::span<const float> Floats() const {
        return {reinterpret_cast<const float*>(_vertices.data()), _vertices.size() * c_floatsPerVertex};
    }

private:
    void Sliced(const UiAffine& toClip, const Rect& rect, const SpriteFrame& frame, Rgba color);
    void Radial(const UiAffine& toClip, const Rect& rect, const SpriteFrame& frame, Rgba color, const UiFill& fill);
    void Triangle(const UiAffine& toClip, const Vec2 (&points)[3], const Vec2 (&uvs)[3], Rgba color, Vec4 style);

    std::vector<UiVertex> _vertices;
};

}  // namespace Engine
