/*
 * Binds component classes from three namespaces to plain text names, in one call.
 */
#include "Flow/FlowTypes.h"

#include "Control/BasicController.h"
#include "Control/SplineController.h"
#include "Flow/BonusBase.h"
#include "Flow/Game.h"
#include "Flow/RunnerLevel.h"
#include "Views/GameView.h"
#include "engine/core/Reflect.h"

namespace Vorel {

void RegisterFlowTypes() {
    // The names carry no namespace, so they share one flat set; renaming a class must leave its
    // string alone, or documents using it stop matching.
    Engine::RegisterType<Flow::Game>("Game");
    Engine::RegisterType<Flow::RunnerLevel>("RunnerLevel");
    Engine::RegisterType<Flow::BasicBonus>("BasicBonus");
    Engine::RegisterType<Control::BasicController>("BasicController");
    Engine::RegisterType<Control::SplineController>("SplineController");
    Engine::RegisterType<Views::GameView>("GameView");
}

}  // namespace Vorel
