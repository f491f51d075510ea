#pragma once
// A JSON picture of live objects and every declared field, for tests and tools.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

/// The object, its flags, local pose, components with their fields, and children.
Json DumpState(const GameObject& object);
/// Every top-level object of the scene, in order.
Json DumpState(const Scene& scene);

}  // namespace Engine
