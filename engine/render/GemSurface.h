#pragma once
// What the gem's shader reads of the gem's own material, beyond what every
// surface shader takes per instance: the lines where the cut planes meet the
// stone ("_planePositions", "_planeNormals", "_cutPlanePositions", their
// thicknesses "_tLineThickness" and "_LineThickness", in "_LineColor"), its glow
// ("_Emission") and the polish of the finished cut ("_NormalMap"). A gem is drawn
// on its own with this block, since no two gems share these.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/gpu/GpuDesc.h"

namespace Engine {

class GemSurface {
public:
    /// The surface shader that takes the block.
    static constexpr const char* c_shader = "gem";
    /// Planes the shader draws lines for, of each kind; entries past them in the game's arrays are ignored.
    static constexpr int c_maxPlanes = 10;
    /// A plane entry the game leaves unused: at the origin, facing +Z.
    static bool IsUnused(const Vec4& position, const Vec4& normal);

    /// Whether a material carries anything of the block's own (cut planes, lines, a
    /// glow, a normal map), so that its object must be drawn alone; stones that carry
    /// none (the carat pickups) are drawn instanced with a block of their mesh.
    static bool CarriesOwn(const Material& material);

    /// The uniforms of the block, in the order Pack writes them.
    static std::vector<Gpu::UniformDecl> Uniforms();
    /// The sampler of the normal map, at texture unit 0.
    static std::vector<std::string> Samplers() { return {"u_normalMap"}; }

    /// What one gem is drawn with besides its material.
    struct Pose {
        Mat4 Model{1};
        Vec3 LocalCenter{0};  ///< the middle of its mesh's bounds, in its own space
        float LocalRadius = 1;  ///< the radius of the sphere around those bounds
        float Time = 0;       ///< seconds, for the glints' twinkle
        bool Polished = false;  ///< a normal map is bound
        /// From where the game has the object to where it is drawn (an animator's
        /// move): the cut planes, given in the game's world, move with the stone.
        Mat4 Moved{1};
    };
    /// Appends the block of one gem drawn with `material`.
    static void Pack(const Material& material, const Pose& pose, std::vector<float>& out);
    /// How many floats Pack appends.
    static int Floats();
};

}  // namespace Engine
