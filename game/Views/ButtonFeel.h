#pragma once
// How a button feels under the thumb: it pops in when it comes on screen (its object
// switched on, or a screen around it faded in), shrinks a little while a finger
// holds it and springs back when the finger lifts. Only its drawn scale moves;
// touches test the button's layout rect, so the feel never changes what a tap hits.

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace Vorel::Views {

class ButtonFeel : public Engine::Component {
public:
    float PressedScale = 0.9f;  ///< share of its size while held
    float PopSeconds = 0.35f;   ///< how long the pop in lasts

    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

protected:
    /// Finds the button.
    void Awake() override;
    /// A button switched on pops in.
    void OnEnable() override;
    /// Follows the finger and the screen's fade.
    void Update() override;

private:
    void ScaleTo(float scale, float seconds, bool pop);
    void Feel(float feel);

    Engine::Handle<Engine::Button> _button;
    bool _held = false;
    bool _visible = false;  ///< drawn at all as of the last frame
    float _feel = 1;        ///< the share of its size this feel gives it now
};

}  // namespace Vorel::Views
