#pragma once

namespace Engine {

/// Makes the mesh filter and mesh assets creatable by name from documents; safe to call again.
void RegisterMeshTypes();

}  // namespace Engine
