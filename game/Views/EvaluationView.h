#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Vorel::Views {

/// One line of the evaluation screen: its text, a bar that fills to show how well the
/// criterion was met, and a small diamond badge that pops in once the bar passes 0.8.
class EvaluationView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

    /// Writes the line's text.
    void SetText(const std::string& msg);
    /// Fills the bar to `val` (a share of the criterion's maximum), never beyond 0.9;
    /// not a number fills nothing.
    void SetFill(float val);
    /// The fill routine: the bar grows from empty to `val` over half a second.
    Engine::Routine CoFill(float val);

private:
    Engine::Handle<Engine::Text> _text;
    Engine::Handle<Engine::Image> _fill;             ///< filled image; its fill amount 0..1 is animated
    Engine::Handle<Engine::GameObject> _diamond;     ///< the badge; off in the layout, on once the bar passes 0.8
};

}  // namespace Vorel::Views
