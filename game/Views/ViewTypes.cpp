/*
 * Ties view component classes to the strings that scene documents use to create them, so a saved
 * scene can name a view without the code that loads it knowing the class. It only registers: no
 * view is created here and no state is kept.
 */
#include "Views/ViewTypes.h"

#include "Views/AccessoryUnlockView.h"
#include "Views/AdOverlayView.h"
#include "Views/BonusView.h"
#include "Views/ButtonFeel.h"
#include "Views/ClaimMultiplierView.h"
#include "Views/EvaluationView.h"
#include "Views/HandHint.h"
#include "Views/HudScore.h"
#include "Views/NumberCounter.h"
#include "Views/OrderView.h"
#include "Views/ProgressView.h"
#include "Views/SaleTotalView.h"
#include "Views/ScoreView.h"
#include "Views/UnlockableView.h"
#include "engine/core/Reflect.h"

namespace Vorel::Views {

// The strings belong to the saved scene format: a class can be renamed freely, but a changed
// string no longer matches documents that use it.
void RegisterViewTypes() {
    Engine::RegisterType<ProgressView>("ProgressView");
    Engine::RegisterType<OrderView>("OrderView");
    Engine::RegisterType<ScoreView>("ScoreView");
    Engine::RegisterType<UnlockableView>("UnlockableView");
    Engine::RegisterType<AccessoryUnlockView>("AccessoryUnlockView");
    Engine::RegisterType<EvaluationView>("EvaluationView");
    Engine::RegisterType<ClaimMultiplierView>("ClaimMultiplierView");
    Engine::RegisterType<BonusView>("BonusView");
    Engine::RegisterType<AdOverlayView>("AdOverlayView");
    Engine::RegisterType<ButtonFeel>("ButtonFeel");
    Engine::RegisterType<NumberCounter>("NumberCounter");
    Engine::RegisterType<SaleTotalView>("SaleTotalView");
    Engine::RegisterType<HandHint>("HandHint");
    Engine::RegisterType<HudScore>("HudScore");
}

}  // namespace Vorel::Views
