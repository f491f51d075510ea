#pragma once
// Reads a shader's two sources from the asset folder, a .vert and a .frag, "#version 300 es" both, so that the same files serve the
// desktop and WebGL 2.

#include <optional>
#include <string>
#include <vector>

#include "engine/render/gpu/GpuDesc.h"

namespace Engine {

/// What a shader file pair must declare, besides its sources.
struct ShaderInterface {
    std::vector<std::string> Attributes;
    std::vector<Gpu::UniformDecl> Uniforms;
    std::vector<std::string> Samplers;
};

/// The description of a shader from <folder>/<vertex>.vert and <folder>/<fragment>.frag,
/// or nothing with `error` naming the file that is missing or unreadable.
std::optional<Gpu::ShaderDesc> ReadShaderFiles(const std::string& folder, const std::string& vertex,
                                               const std::string& fragment, const ShaderInterface& interface,
                                               std::string& error);

/// The description of a compute kernel from <folder>/<name>.comp ("#version 310 es"),
/// or nothing with `error` naming the file that is missing or unreadable.
std::optional<Gpu::ComputeDesc> ReadComputeFile(const std::string& folder, const std::string& name,
                                                std::vector<Gpu::UniformDecl> uniforms,
                                                std::vector<std::string> images, std::string& error);

}  // namespace Engine
