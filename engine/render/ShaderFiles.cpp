#include "engine/render/ShaderFiles.h"

#include <fstream>
#include <sstream>

namespace Engine {

namespace {

bool ReadText(const std::string& path, std::string& text, std::string& error) {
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
    if (!ReadText(desc.VertexName, desc.VertexSource, error)) return std::nullopt;
    if (!ReadText(desc.FragmentName, desc.FragmentSource, error)) return std::nullopt;
    desc.Attributes = interface.Attributes;
    desc.Uniforms = interface.Uniforms;
    desc.Samplers = interface.Samplers;
    return desc;
}

}  // namespace Engine
