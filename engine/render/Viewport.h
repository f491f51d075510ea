#pragma once
// Where a frame is drawn: a size in pixels, on the default framebuffer or an offscreen target.

#include "engine/render/gpu/GpuId.h"

namespace Engine {

struct Viewport {
    int Width = 0;           ///< pixels
    int Height = 0;          ///< pixels
    Gpu::TargetId Target;    ///< empty: the default framebuffer (the window)
};

}  // namespace Engine
