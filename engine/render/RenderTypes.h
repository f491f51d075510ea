#pragma once

namespace Engine {

/// Makes the renderer and the material asset creatable by name from documents; safe to call again.
void RegisterRenderTypes();

}  // namespace Engine
