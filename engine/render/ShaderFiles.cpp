/*
 * Turns shader files into the descriptions a device builds from. Each path is joined from folder,
 * name and extension, the file's whole text goes into the description, and the caller's
 * declarations are put beside it. Nothing is compiled here, so a faulty source shows only when the
 * device makes the shader.
 */
#include "engine/render/ShaderFiles.h"

#include <fstream>
#include <sstream>

namespace Engine {

namespace {

bool ReadText(const std::string& path, std::string& text, std::string& error) {
    // Binary mode keeps the bytes as they are, with no line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": shader file missing or unreadable";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

}  // namespace

std::optional<Gpu::ShaderDesc> ReadShaderFiles(const std::string& folder, const std::string& vertex,
                                               const std::string& fragment, const ShaderInterface& interface,
                                               std::string& error) {
    Gpu::ShaderDesc desc;
    desc.VertexName = folder + "/" + vertex + ".vert";
    desc.FragmentName = folder + "/" + fragment + ".frag";
    // The vertex file is read first, so if both are missing the error names only that one.
    if (!ReadText(desc.VertexName, desc.VertexSource, error)) return std::nullopt;
    if (!ReadText(desc.FragmentName, desc.FragmentSource, error)) return std::nullopt;
    desc.Attributes = interface.Attributes;
    desc.Uniforms = interface.Uniforms;
    desc.Samplers = interface.Samplers;
    return desc;
}

std::optional<Gpu::ComputeDesc> ReadComputeFile(const std::string& folder, const std::string& name,
                                                std::vector<Gpu::UniformDecl> uniforms,
                                                std::vector<std::string> images, std::string& error) {
    Gpu::ComputeDesc desc;
    desc.Name = folder + "/" + name + ".comp";
    if (!ReadText(desc.Name, desc.Source, error)) return std::nullopt;
    // The lists came by value, so they are moved on without another copy.
    desc.Uniforms = std::move(uniforms);
    desc.Images = std::move(images);
    return desc;
}

}  // namespace Engine
