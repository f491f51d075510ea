#pragma once

#include <cstdint>

#include "Flow/LevelEvents.h"
#include "MoneySource.h"
#include "Views/ClaimMultiplierView.h"
#include "Views/EvaluationView.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Vorel::Views {

/// The evaluation screen of a level: the sale line by line (colour, cut, ornament) with
/// money values and filling bars, the win of the level, and the claim panel under it.
/// Each level carries its own screen; it listens on the normal channel.
class BonusView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

    /// The evaluation routine: writes and fills the three lines, wins the level, then waits a second.
    Engine::Routine CoEval(Flow::ShowBonusEvent ev);

protected:
    /// Finds the screen's canvas group and its claim panel.
    void Awake() override;
    /// Subscribes to the show-bonus record.
    void Start() override;

private:
    void OnShowBonus(const Flow::ShowBonusEvent& ev);
    void OnClaim();

    Engine::Rgba _plusColor;  ///< for a good line; kept for the layout
    Engine::Rgba _negColor;  ///< for a bad line; kept for the layout
    Engine::Handle<EvaluationView> _polish;  ///< a line of the layout the evaluation leaves alone
    Engine::Handle<EvaluationView> _color;
    Engine::Handle<EvaluationView> _cut;
    Engine::Handle<EvaluationView> _ornament;
    Engine::Handle<Engine::Text> _total;     ///< a text of the layout the evaluation leaves alone
    Engine::Handle<MoneySource> _moneySource;
    Engine::Handle<Engine::CanvasGroup> _canvas;        ///< found at creation
    Engine::Handle<ClaimMultiplierView> _claimView;     ///< found among the children at creation
    int32_t _sold = 0;  ///< the sale total of the current evaluation, kept for the claim
};

}  // namespace Vorel::Views
