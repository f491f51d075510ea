/*
 * Ties each effect component class to the name string that creates it, so changing a string here
 * breaks the match with templates that still use the old name.
 */
#include "engine/fx/FxTypes.h"

#include "engine/core/Reflect.h"
#include "engine/fx/Animator.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/ImpulseListener.h"
#include "engine/fx/ImpulseSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/VirtualCamera.h"

namespace Engine {

void RegisterFxTypes() {
    RegisterType<Animator>("Animator");
    RegisterType<ParticleSystem>("ParticleSystem");
    RegisterType<VirtualCamera>("VirtualCamera");
    RegisterType<CameraBrain>("CameraBrain");
    RegisterType<ImpulseSource>("ImpulseSource");
    RegisterType<ImpulseListener>("ImpulseListener");
}

}  // namespace Engine
