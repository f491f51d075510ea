#pragma once
// Draws a world as its main camera sees it. Each frame, after the late step, it
// reads the scene: the camera brain's pose (with its shake) and field of view,
// the enabled renderers with a mesh filter, their materials, the objects that
// ask for a blob shadow, the particle systems, and the animators' moves (applied
// to what it draws, never to a transform). It keeps GPU copies of the meshes keyed by each mesh's
// identity and version, so a mesh is sent once and again only when it changed.
// Nothing in the game knows it: the app owns one and calls Draw.

#include <memory>
#include <string>

#include "engine/frame/World.h"
#include "engine/render/FrameStats.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/Viewport.h"
#include "engine/render/gpu/Device.h"

namespace Engine {

class SceneRendererImpl;
class TextRenderer;

class SceneRenderer {
public:
    /// Loads the shaders (`<shaderFolder>/<name>.vert` and `.frag`) and the font of
    /// the 3D texts (`fontFile`; empty: FontBesideShaders) and makes the pipelines on
    /// `device`, which must outlive the renderer. A shader or font that is missing or
    /// fails leaves the renderer not ready: Error() names the file and why, and Draw
    /// draws nothing.
    SceneRenderer(Gpu::Device& device, const std::string& shaderFolder, const std::string& fontFile = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Whether every shader loaded; if not, Error() says why.
    bool IsReady() const;
    /// The latest shader or pipeline failure, or empty.
    const std::string& Error() const;

    /// Draws one frame in one pass on the viewport's target: the sky, the opaque
    /// objects front to back, the blob shadows, the transparent objects back to
    /// front with the 3D texts among them; repeated meshes of the same look in one instanced draw; renderers
    /// outside the camera's view left out. Call after the world's step.
    FrameStats Draw(World& world, const Viewport& viewport);

    /// The light used from the next Draw on.
    SceneLighting& Lighting();

    /// The font in the asset folder that holds `shaderFolder`: <assets>/fonts/DejaVuSans-Bold.ttf.
    static std::string FontBesideShaders(const std::string& shaderFolder);

    /// How many meshes have a GPU copy now (copies of meshes gone are dropped at the end of a Draw).
    size_t CachedMeshes() const;

    /// The 3D texts' renderer, whose font atlas the UI's texts share.
    const TextRenderer& Texts() const;

private:
    std::unique_ptr<SceneRendererImpl> _impl;
};

}  // namespace Engine
