#include "GameTypes.h"

#include "Flow/FlowTypes.h"
#include "Flow/ProgressionTypes.h"
#include "Models/ModelTypes.h"
#include "Services/ServiceTypes.h"
#include "Views/ViewTypes.h"
#include "engine/render/RenderTypes.h"

namespace Vorel {

void RegisterGameTypes() {
    Engine::RegisterRenderTypes();
    RegisterFlowTypes();
    Models::RegisterModelTypes();
    Flow::RegisterProgressionTypes();
    Services::RegisterServiceTypes();
    Views::RegisterViewTypes();
}

}  // namespace Vorel
