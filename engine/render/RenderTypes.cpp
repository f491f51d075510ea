/*
 * Registers four types under the names documents create them by, so changing a string here stops
 * documents that use the old one from finding its type.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Reflect.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Engine {

void RegisterRenderTypes() {
    RegisterType<Renderer>("Renderer");
    RegisterType<Material>("Material");
    RegisterType<BlobShadow>("BlobShadow");
    RegisterType<ComputeShader>("ComputeShader");
}

}  // namespace Engine
