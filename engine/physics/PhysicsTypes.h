#pragma once

namespace Engine {

/// Makes the collider and rigid body components creatable by name from templates; safe to call again.
void RegisterPhysicsTypes();

}  // namespace Engine
