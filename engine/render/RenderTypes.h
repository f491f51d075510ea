#pragma once

namespace Engine {

/// Makes the renderer, the material asset and the blob shadow creatable by name from documents; safe to call again.
void RegisterRenderTypes();

}  // namespace Engine
