/*
 * Passes the making and freeing of storage on to Graphics, with a non-null _graphics marking that
 * storage exists.
 */
#include "engine/render/RenderTexture.h"

#include "engine/frame/World.h"
#include "engine/render/Graphics.h"

namespace Engine {

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : _width(width), _height(height), _depth(depth), _format(format) {}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::Create() {
    if (_graphics) return true;
    return World::Current().Get<Graphics>().Create(*this);
}

void RenderTexture::Release() {
    // Asks the graphics holding the storage, which need not be the current world's.
    if (_graphics) _graphics->Release(*this);
}

}  // namespace Engine
