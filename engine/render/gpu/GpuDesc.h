#pragma once
// What a GPU resource is made from. Each description is plain data, checked by
// the device when the resource is made; the data it points at is copied (or sent
// to the GPU) before the make call returns.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gpu/GpuId.h"

namespace Engine::Gpu {

enum class BufferKind : uint8_t { Vertex, Index };
enum class BufferUsage : uint8_t { Immutable, Dynamic };  ///< Dynamic: may be rewritten by UpdateBuffer

struct BufferDesc {
    BufferKind Kind = BufferKind::Vertex;
    BufferUsage Usage = BufferUsage::Immutable;
    size_t Size = 0;                     ///< bytes; at least Data's size
    std::span<const std::byte> Data;     ///< the first contents; may be empty for a Dynamic buffer
    std::string Label;                   ///< named in errors
};

enum class TextureFilter : uint8_t { Nearest, Linear };

/// How a texture keeps its texels: bytes of colour, or one, two or four channels of 16-bit float.
enum class TextureFormat : uint8_t { Rgba8, R16F, Rg16F, Rgba16F };

/// How many channels a texel of the format has.
constexpr int ChannelsOf(TextureFormat format) {
    return format == TextureFormat::R16F ? 1 : format == TextureFormat::Rg16F ? 2 : 4;
}

struct TextureDesc {
    int Width = 0;
    int Height = 0;
    std::span<const uint8_t> Rgba8;      ///< Width * Height * 4 bytes, rows bottom-up; empty leaves it undefined
    TextureFilter Filter = TextureFilter::Linear;
    bool Repeat = false;                 ///< wrap instead of clamping to the edge
    std::string Label;
    /// Float formats take no pixel data and start at zero in every channel.
    TextureFormat Format = TextureFormat::Rgba8;
    /// Written by compute kernels (an image) and drawn into by passes (a target's colour).
    bool Storage = false;
};

enum class UniformType : uint8_t { Float, Vec2, Vec3, Vec4, Mat4 };

/// One uniform of a shader, as the source declares it.
struct UniformDecl {
    std::string Name;
    UniformType Type = UniformType::Float;
    int Count = 1;  ///< array length; 1 for a plain uniform
};

/// How many floats one uniform of this type takes in a uniform block.
constexpr int FloatsOf(UniformType type) {
    switch (type) {
        case UniformType::Float: return 1;
        case UniformType::Vec2: return 2;
        case UniformType::Vec3: return 3;
        case UniformType::Vec4: return 4;
        case UniformType::Mat4: return 16;
    }
    return 0;
}

struct ShaderDesc {
    std::string VertexSource;    ///< "#version 300 es" source
    std::string FragmentSource;
    std::string VertexName;      ///< where the sources came from, named in compile errors
    std::string FragmentName;
    /// Vertex inputs by location: Attributes[i] is bound to location i.
    std::vector<std::string> Attributes;
    /// Every uniform the shader reads, in the order a uniform block packs them.
    std::vector<UniformDecl> Uniforms;
    /// Sampler uniforms; Samplers[i] reads the texture bound at unit i.
    std::vector<std::string> Samplers;
};

enum class VertexFormat : uint8_t { Float2, Float3, Float4 };

constexpr int ComponentsOf(VertexFormat format) {
    return format == VertexFormat::Float2 ? 2 : format == VertexFormat::Float3 ? 3 : 4;
}

inline constexpr int c_maxVertexBuffers = 4;
inline constexpr int c_maxTextures = 4;
inline constexpr int c_maxAttributes = 12;

struct VertexAttribute {
    int Location = 0;           ///< the shader's attribute index
    VertexFormat Format = VertexFormat::Float3;
    int Buffer = 0;             ///< which of the bound vertex buffers it reads
    int Offset = 0;             ///< bytes from the start of a vertex
};

struct VertexLayout {
    std::vector<VertexAttribute> Attributes;
    int Strides[c_maxVertexBuffers] = {};       ///< bytes per vertex (or instance) of each buffer
    bool PerInstance[c_maxVertexBuffers] = {};  ///< the buffer steps once per instance, not per vertex
};

/// Premultiplied: the shader's colour is already scaled by its coverage, so a zero
/// alpha adds light and a full one covers (glowing and covering particles in one draw).
enum class BlendMode : uint8_t { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode : uint8_t { None, Back, Front };
enum class IndexType : uint8_t { None, UInt16, UInt32 };

/// Everything a draw's fixed-function state is; applying a pipeline sets all of it.
struct RenderState {
    BlendMode Blend = BlendMode::Opaque;
    bool DepthTest = true;
    bool DepthWrite = true;
    CullMode Cull = CullMode::Back;   ///< counter-clockwise faces are front faces
    float DepthBias = 0;              ///< polygon offset units, to lift decals off a surface
};

struct PipelineDesc {
    ShaderId Shader;
    VertexLayout Layout;
    RenderState State;
    IndexType Indices = IndexType::UInt32;
    std::string Label;
};

struct TargetDesc {
    int Width = 0;
    int Height = 0;
    bool Depth = true;  ///< with a depth buffer
    std::string Label;
    /// Draws into this live Storage texture instead of a colour buffer of its own;
    /// Width and Height must be the texture's.
    TextureId Color;
};

inline constexpr int c_maxImages = 4;

/// A compute kernel: one "#version 310 es" compute source with its local size
/// declared in it.
struct ComputeDesc {
    std::string Source;
    std::string Name;                    ///< where the source came from, named in errors
    /// Every uniform the kernel reads, in the order a uniform block packs them.
    std::vector<UniformDecl> Uniforms;
    /// Images[i] is written at image unit i ("layout(binding = i)") and can be read
    /// as a texture at unit i too, since GL ES 3.1 lets a kernel both read and write
    /// only single-channel 32-bit images.
    std::vector<std::string> Images;
};

/// One run of a kernel.
struct DispatchDesc {
    ComputeId Program;
    std::span<const float> Uniforms;     ///< the kernel's every uniform, packed in its declared order
    TextureId Images[c_maxImages];       ///< one live Storage texture per image of the kernel
    int Groups[3] = {1, 1, 1};           ///< work groups along x, y and z; any 0 runs nothing
};

/// What a pass does to its target before its first draw.
struct ClearAction {
    bool ClearColor = true;
    Rgba Color{0, 0, 0, 1};
    bool ClearDepth = true;
    float Depth = 1;
};

struct PassDesc {
    TargetId Target;      ///< empty: the default framebuffer (the window, or the context's own surface)
    int Width = 0;        ///< the viewport, in pixels
    int Height = 0;
    ClearAction Clear;
};

/// The buffers and textures one draw reads.
struct Bindings {
    BufferId VertexBuffers[c_maxVertexBuffers];
    int VertexOffsets[c_maxVertexBuffers] = {};  ///< bytes
    BufferId IndexBuffer;
    int IndexOffset = 0;                          ///< bytes
    TextureId Textures[c_maxTextures];
};

}  // namespace Engine::Gpu
