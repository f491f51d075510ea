#include "app/EngineSetup.h"

namespace Vorel::App {

void RegisterEngineTypes() {
    // The engine's own types are registered by the modules that define them.
}

}  // namespace Vorel::App
