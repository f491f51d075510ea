#pragma once
// Draws the UI canvases of a world over what is already on the target (the
// world the scene renderer drew), in one pass: the whole UI of a frame is one
// stream of triangles in one dynamic vertex buffer, drawn from one sprite atlas
// in a single draw call, texts included (their glyphs read the font atlas the 3D
// texts are drawn with, bound beside the sprites). The canvas fills the frame: canvas units are mapped to
// the frame by the canvas's own scale rule for the game screen (Canvas::ScaleFactor),
// the rule touches are mapped by, so that what is drawn under a finger is what
// the finger hits. Nothing in the game knows it: the app owns one and calls Draw.

#include <memory>
#include <string>

#include "engine/frame/World.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/render/gpu/Device.h"
#include "engine/render/gpu/StreamBuffer.h"
#include "engine/render/ui/SpriteAtlas.h"
#include "engine/render/ui/UiCollector.h"
#include "engine/render/ui/UiMesh.h"

namespace Engine {

/// What one frame of UI cost.
struct UiFrameStats {
    int DrawCalls = 0;
    int Graphics = 0;        ///< images and texts that drew something
    int Vertices = 0;
    size_t UploadBytes = 0;  ///< vertex bytes sent this frame
    int Refusals = 0;        ///< device calls refused (0 unless something is wrong)
};

class UiRenderer {
public:
    /// Loads the UI shader (`<shaderFolder>/ui.vert` and `.frag`) and sends the sprite
    /// atlas to `device`, which must outlive the renderer. A shader that is missing or
    /// fails leaves it not ready: Error() says why, and Draw draws nothing.
    UiRenderer(Gpu::Device& device, const std::string& shaderFolder);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool IsReady() const { return _ready; }
    /// The latest shader, pipeline or buffer failure, or empty.
    const std::string& Error() const { return _error; }

    /// Draws every canvas of `world` over the viewport's target, which the pass keeps
    /// (no clear). Call after the world's step, after the world is drawn.
    UiFrameStats Draw(World& world, const Viewport& viewport);

    /// Draws texts from `texts`' font atlas from now on; it must live on the same device
    /// and outlive this renderer. Without it (or if its font did not load) texts are left out.
    void UseFont(const TextRenderer& texts);

    /// The colour of the outline and shadow of light texts.
    static constexpr Rgba c_outlineColor{0.09f, 0.1f, 0.2f, 0.95f};

    /// The triangles the last Draw sent, in clip space.
    const UiMesh& LastMesh() const { return _mesh; }
    /// The sprites it draws from.
    const SpriteAtlas& Atlas() const { return _atlas; }

private:
    bool Stream();

    Gpu::Device& _device;
    const SpriteAtlas& _atlas;
    UiCollector _collector;
    UiMesh _mesh;
    bool _ready = false;
    std::string _error;
    Gpu::ShaderId _shader;
    Gpu::PipelineId _pipeline;
    Gpu::TextureId _sprites;
    const FontAtlas* _font = nullptr;
    Gpu::TextureId _glyphs;
    Gpu::StreamBuffer _vertices;
};

}  // namespace Engine
