#pragma once
// Reading back what GL drew, shared by every surface that has a GL context.

#include "engine/platform/Image.h"
#include "engine/platform/PixelSize.h"

namespace Engine::Platform {

/// The pixels of framebuffer `framebuffer` (0: the window's) within `size`, top row
/// first. Needs a current GL ES 3 context; leaves the framebuffer binding and pack
/// alignment as it found them.
Image ReadFramebuffer(unsigned framebuffer, PixelSize size);

}  // namespace Engine::Platform
