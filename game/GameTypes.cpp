#include "GameTypes.h"

#include "Flow/FlowTypes.h"
#include "Flow/ProgressionTypes.h"
#include "Services/ServiceTypes.h"
#include "Views/ViewTypes.h"
#include "engine/render/RenderTypes.h"

namespace Vorel {

void RegisterGameTypes() {
    Engine::RegisterRenderTypes();
    RegisterFlowTypes();
    Flow::RegisterProgressionTypes();
    Services::RegisterServiceTypes();
    Views::RegisterViewTypes();
}

}  // namespace Vorel
