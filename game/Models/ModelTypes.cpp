/*
 * Ties component classes to the type strings that documents spell out; each string stands apart
 * from its class name, so renaming a class need not change its string.
 */
#include "Models/ModelTypes.h"

#include "Models/CutPlanes.h"
#include "Models/DiamondPlayer.h"
#include "Models/GemReward.h"
#include "Models/PlayerAnimator.h"
#include "Models/StandInBody.h"
#include "engine/core/Reflect.h"

namespace Vorel::Models {

void RegisterModelTypes() {
    Engine::RegisterType<DiamondPlayer>("DiamondPlayer");
    Engine::RegisterType<StandInBody>("StandInBody");
    Engine::RegisterType<PlayerAnimator>("PlayerAnimator");
    Engine::RegisterType<CutPlanes>("CutPlanes");
    Engine::RegisterType<GemReward>("GemReward");
}

}  // namespace Vorel::Models
