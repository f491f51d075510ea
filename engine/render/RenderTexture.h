#pragma once
// A texture that the GPU writes (compute kernels, passes) rather than one read from
// a file. It is a size and a format until Create makes its storage on the world's
// graphics device; Release frees that storage again, and so does its destruction.
// If the world is drawn by another device later, the storage moves there and what
// it held is lost.

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/gpu/GpuId.h"

namespace Engine {

class Graphics;

/// The texel layouts of a render texture: four, two or one channels of 16-bit float.
enum class RenderTextureFormat : uint8_t { ARGBHalf, RGHalf, RHalf };

class RenderTexture : public Object {
public:
    /// Nothing is made yet; `depth` is the depth buffer's bits (0 for none).
    RenderTexture(int width, int height, int depth, RenderTextureFormat format);
    ~RenderTexture() override;

    int Width() const { return _width; }
    int Height() const { return _height; }
    int Depth() const { return _depth; }
    RenderTextureFormat Format() const { return _format; }

    /// Lets compute kernels write it; set before Create.
    bool EnableRandomWrite = false;
    /// Named in the device's errors.
    std::string Name;

    /// Makes its storage on the current world's graphics device; false (nothing made)
    /// for an empty size or one the device refuses. True at once if already made.
    bool Create();
    /// Frees its storage; nothing if none is made.
    void Release();
    /// Whether it has storage now.
    bool IsCreated() const { return _graphics != nullptr; }
    /// Its storage on the device of the graphics that made it; empty when it has none.
    Gpu::TextureId DeviceTexture() const { return _texture; }
    /// The graphics that holds its storage, or null.
    Graphics* Owner() const { return _graphics; }

private:
    friend class Graphics;

    int _width, _height, _depth;
    RenderTextureFormat _format;
    Graphics* _graphics = nullptr;
    Gpu::TextureId _texture;
    Gpu::TargetId _target;  ///< for passes that draw into it, made on first need
};

}  // namespace Engine
