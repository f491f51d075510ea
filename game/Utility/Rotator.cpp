#include "Utility/Rotator.h"

#include "engine/core/Transform.h"
#include "engine/frame/World.h"

namespace Vorel::Utility {

void Rotator::Update() {
    if (!Active) return;
    auto& transform = GetTransform();
    // Multiplying on the right turns about the object's own axes, not the world's.
    transform.SetLocalRotation(transform.LocalRotation() * Engine::Euler(Rotation * Speed * Engine::Time::DeltaTime()));
}

}  // namespace Vorel::Utility
