#include "Views/ViewTypes.h"

#include "Views/AccessoryUnlockView.h"
#include "Views/OrderView.h"
#include "Views/ProgressView.h"
#include "Views/ScoreView.h"
#include "Views/UnlockableView.h"
#include "engine/core/Reflect.h"

namespace Vorel::Views {

void RegisterViewTypes() {
    Engine::RegisterType<ProgressView>("ProgressView");
    Engine::RegisterType<OrderView>("OrderView");
    Engine::RegisterType<ScoreView>("ScoreView");
    Engine::RegisterType<UnlockableView>("UnlockableView");
    Engine::RegisterType<AccessoryUnlockView>("AccessoryUnlockView");
}

}  // namespace Vorel::Views
