#include "app/EngineSetup.h"

#include "engine/fx/FxTypes.h"
#include "engine/ui/UiTypes.h"

namespace Vorel::App {

void RegisterEngineTypes() {
    Engine::RegisterUiTypes();
    Engine::RegisterFxTypes();
}

}  // namespace Vorel::App
