/*
 * Gathers the registration of the engine's render types and of each game area behind one call, to
 * be made before documents naming those types are read. A new area needs its own call added here.
 */
#include "GameTypes.h"

#include "Flow/FlowTypes.h"
#include "Flow/ProgressionTypes.h"
#include "Models/ModelTypes.h"
#include "Models/Upgrade/GateTypes.h"
#include "Painting/PaintingTypes.h"
#include "PickupTypes.h"
#include "Services/ServiceTypes.h"
#include "Test/TestTypes.h"
#include "Views/ViewTypes.h"
#include "engine/render/RenderTypes.h"

namespace Vorel {

void RegisterGameTypes() {
    Engine::RegisterRenderTypes();
    RegisterFlowTypes();
    Models::RegisterModelTypes();
    Models::Upgrade::RegisterGateTypes();
    Flow::RegisterProgressionTypes();
    Services::RegisterServiceTypes();
    Views::RegisterViewTypes();
    RegisterPickupTypes();
    Painting::RegisterPaintingTypes();
    Test::RegisterTestTypes();
}

}  // namespace Vorel
