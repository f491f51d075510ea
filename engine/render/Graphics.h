#pragma once
// The world's GPU as gameplay reaches it: render textures made and freed, compute
// kernels run. It works on the device it is given (the scene renderer gives its own
// when it first draws the world) or on a null device of its own, which draws
// nothing and records everything, so that a headless world takes the very same
// steps. Gameplay never learns which: nothing here is read back.
//
// Where the device runs no compute (WebGL 2), a kernel's run is a pass drawn into
// its first texture instead: the program's `.vert`/`.frag` pair over the texels the
// groups would cover, alpha-blended over what is there (colour by the output's
// alpha plus the old by what is left, alpha added as coverage). A kernel that is to
// have a pass in its stead writes its texels by that same rule.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/frame/World.h"
#include "engine/render/gpu/NullDevice.h"

namespace Engine {

class ComputeShader;
class RenderTexture;

class Graphics : public ISystem {
public:
    explicit Graphics(World& world);
    ~Graphics() override;

    /// One kernel run that gameplay asked for, whatever the device made of it.
    struct DispatchRecord {
        std::string Shader;                  ///< the program's Source
        std::array<int, 3> Groups{};
        std::vector<float> Uniforms;         ///< the block as packed for the kernel
        std::vector<ObjectId> Textures;      ///< the render textures bound, in binding order
    };

    /// Works on `device` from now on, reading programs from `shaderFolder`; every live
    /// render texture moves there (its texels lost). The device may die first: then
    /// the own null device takes over again.
    void UseDevice(Gpu::Device& device, const std::string& shaderFolder);
    /// Where the own null device's programs are read; without a folder, kernel runs
    /// on it are recorded here and not sent to it.
    void SetShaderFolder(const std::string& folder);
    /// The device worked on now.
    Gpu::Device& Device();
    /// The null device used until another is given.
    Gpu::NullDevice& OwnDevice() { return _own; }

    /// The kernel runs of the current frame, in order.
    const std::vector<DispatchRecord>& Dispatches() const { return _frame; }
    /// How many render textures have storage now.
    size_t LiveTextures() const { return _live.size(); }

    /// RenderTexture::Create: its storage on the device.
    bool Create(RenderTexture& texture);
    /// RenderTexture::Release: frees its storage.
    void Release(RenderTexture& texture);
    /// ComputeShader::Dispatch: runs its kernel, or draws its pass where compute is missing.
    bool Dispatch(ComputeShader& shader, std::array<int, 3> groups);

private:
    /// A program as made on the current device: the kernel, or the pass drawn instead.
    struct Program {
        ObjectId Shader;
        Gpu::ComputeId Kernel;
        Gpu::ShaderId Fill;
        Gpu::PipelineId FillPipeline;
        bool Failed = false;  ///< said once, not tried again on this device
    };

    void FollowDevice();
    bool MakeStorage(RenderTexture& texture);
    void FreeStorage(RenderTexture& texture, bool deviceAlive);
    void FreePrograms(bool deviceAlive);
    void SwitchTo(Gpu::Device& device, bool external, const std::string& folder);
    Program* ProgramOf(const ComputeShader& shader);
    bool MakeKernel(Program& program, const ComputeShader& shader);
    bool MakeFill(Program& program, const ComputeShader& shader);
    bool DrawFill(Program& program, const ComputeShader& shader, std::array<int, 3> groups,
                  std::vector<float> block, RenderTexture& target);

    Gpu::NullDevice _own;
    Gpu::Device* _device = &_own;
    bool _external = false;
    std::weak_ptr<const bool> _deviceAlive;
    std::string _folder;
    std::string _ownFolder;
    std::vector<RenderTexture*> _live;
    std::vector<Program> _programs;
    Gpu::BufferId _triangle;  ///< covers the target, for the passes drawn instead of kernels
    std::vector<DispatchRecord> _frame;
};

}  // namespace Engine
