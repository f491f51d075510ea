#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/render/RenderTexture.h"

namespace Vorel::Painting {

/// Makes its object paintable in texture space: a colour map laid over the mesh by
/// its second UV set, bound to the object's own material, and a mud map beside it.
/// Both live as long as the handler, and paint gathers in the colour map all along.
class PaintMapHandler : public Engine::Component {
public:
    int Resolution = 0;  ///< width and height of both maps, in texels

    std::unique_ptr<Engine::RenderTexture> ColorMap;  ///< four channels of half float; owned here
    std::unique_ptr<Engine::RenderTexture> MudMap;    ///< one channel of half float; owned here, unused yet

    static void Fields(Engine::FieldList& f) { f.Add("Resolution", &PaintMapHandler::Resolution); }

    /// A render texture made on the graphics device, kernels allowed to write it, no
    /// depth: 1 component is one channel of half float, 2 are two, any other count
    /// four. A width or height of 0 is Resolution. The caller owns it.
    std::unique_ptr<Engine::RenderTexture> AllocateBuffer(int componentCount, int width, int height) const;

protected:
    /// Makes both maps and binds the colour map to the own renderer's own material.
    void Awake() override;
    /// Releases the colour map, then the mud map.
    void OnDestroy() override;
};

}  // namespace Vorel::Painting
