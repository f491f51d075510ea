#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"
#include "engine/render/ComputeShader.h"

namespace Vorel::Painting {

/// A brush that paints whatever paintable object lies ahead of it: every frame it
/// casts a ray along its forward axis and, where the ray meets an object with a
/// PaintMapHandler, runs the paint kernel on that object's colour map at the hit.
class Painter : public Engine::Component {
public:
    /// The paint program's kernel that is run.
    static constexpr int c_kernel = 0;
    /// Texels a side of one of the paint kernel's thread groups.
    static constexpr int c_groupSize = 8;

    Engine::Handle<Engine::ComputeShader> PaintCompute;  ///< the paint program
    Engine::Rgba Color{1, 1, 1, 1};                      ///< the paint's colour; its alpha is the stamp's strength
    float PaintExponent = 1;                              ///< shape of the brush, passed to the kernel

    static void Fields(Engine::FieldList& f) {
        f.Add("PaintCompute", &Painter::PaintCompute);
        f.Add("Color", &Painter::Color);
        f.Add("PaintExponent", &Painter::PaintExponent);
    }

    /// Thread groups a side for a map of `resolution` texels a side: whole groups only.
    static int GroupsFor(int resolution) { return resolution > 0 ? resolution / c_groupSize : 0; }

protected:
    /// Stamps once at the point the ray meets a paintable object; nothing otherwise.
    void Update() override;
};

}  // namespace Vorel::Painting
