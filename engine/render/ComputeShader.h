#pragma once
// A compute kernel as a data asset: the name of its program in the shader folder
// and what it takes (vectors, floats and the textures it writes), with the values
// set on it since. Dispatch runs it on the world's graphics device with the values
// it has at that moment; where the device runs no compute, the same contract is
// met by a pass drawn into its first texture (see Graphics).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

class ComputeShader : public Asset {
public:
    /// The program's name: `<Source>.comp` in the shader folder, and `<Source>.vert`
    /// and `<Source>.frag`, the pass drawn where compute is missing.
    std::string Source;
    /// The name of its one kernel, number 0.
    std::string Kernel = "CSMain";
    /// 4-float uniforms, then float ones: the order their block is packed in.
    std::vector<std::string> Vectors;
    std::vector<std::string> Floats;
    /// The textures kernel 0 writes, in image binding order.
    std::vector<std::string> Textures;
    /// Threads of one group along x and y, as the kernel's local size declares them;
    /// the pass drawn where compute is missing covers as many texels.
    int GroupWidth = 8;
    int GroupHeight = 8;

    static void Fields(FieldList& f) {
        f.Add("Source", &ComputeShader::Source);
        f.Add("Kernel", &ComputeShader::Kernel);
        f.Add("Vectors", &ComputeShader::Vectors);
        f.Add("Floats", &ComputeShader::Floats);
        f.Add("Textures", &ComputeShader::Textures);
        f.Add("GroupWidth", &ComputeShader::GroupWidth);
        f.Add("GroupHeight", &ComputeShader::GroupHeight);
    }

    /// The kernel's number (0), or -1 for a name it does not have.
    int FindKernel(std::string_view name) const { return name == Kernel ? 0 : -1; }
    /// Sets a declared vector; an undeclared name is ignored, as a driver drops an unused uniform.
    void SetVector(std::string_view name, const Vec4& value);
    /// Sets a declared float; an undeclared name is ignored.
    void SetFloat(std::string_view name, float value);
    /// Binds `texture` as a declared texture of `kernel`; false for an unknown kernel or name.
    bool SetTexture(int kernel, std::string_view name, RenderTexture& texture);
    /// Runs `kernel` over x by y by z groups with the values set now; false if the
    /// kernel is unknown, a texture is missing or the device refused. Groups of 0 run nothing.
    bool Dispatch(int kernel, int x, int y, int z);

    /// The uniform block as set now: Vectors' values, then Floats'.
    std::vector<float> UniformBlock() const;
    /// The texture bound under Textures[i], or null.
    RenderTexture* TextureAt(size_t i) const;

private:
    std::vector<Vec4> _vectors;
    std::vector<float> _floats;
    std::vector<Handle<RenderTexture>> _textures;
};

}  // namespace Engine
