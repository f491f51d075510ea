/*
 * Gathers the separate type registrations of the engine's UI, fx, mesh, physics and spline parts
 * behind one call, run in that order.
 */
#include "app/EngineSetup.h"

#include "engine/fx/FxTypes.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UiTypes.h"

namespace Vorel::App {

void RegisterEngineTypes() {
    Engine::RegisterUiTypes();
    Engine::RegisterFxTypes();
    Engine::RegisterMeshTypes();
    Engine::RegisterPhysicsTypes();
    Engine::RegisterSplineTypes();
}

}  // namespace Vorel::App
