/*
 * Turns two states polled each frame, drawn and held, into scale tweens. Update starts a tween
 * through ScaleTo when either changes, and the tween hands its values to Feel, which moves the
 * transform by the difference from _feel.
 */
#include "Views/ButtonFeel.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace Vorel::Views {

namespace {
constexpr float c_pressSeconds = 0.08f;
constexpr float c_releaseSeconds = 0.25f;
constexpr float c_popFrom = 0.5f;
}  // namespace

void ButtonFeel::Fields(Engine::FieldList& f) {
    f.Add("PressedScale", &ButtonFeel::PressedScale);
    f.Add("PopSeconds", &ButtonFeel::PopSeconds);
}

void ButtonFeel::Awake() { _button = GetComponent<Engine::Button>(); }

// Makes the next Update with a visible button count as an appearance, even if the alpha around it
// never changed.
void ButtonFeel::OnEnable() { _visible = false; }

void ButtonFeel::Update() {
    const bool visible = Engine::CanvasGroup::AlphaAt(Owner()) > 0;
    if (visible && !_visible) {
        Feel(c_popFrom);
        ScaleTo(1, PopSeconds, true);
    }
    _visible = visible;
    auto* button = _button.TryGet();
    const bool held = button && button->IsHeld();
    if (held == _held) return;
    _held = held;
    if (held)
        ScaleTo(PressedScale, c_pressSeconds, false);
    else
        ScaleTo(1, c_releaseSeconds, true);
}

void ButtonFeel::Feel(float feel) {
    // Added to the scale rather than set, so that a pulse the screen runs on the same button goes on.
    const float by = feel - _feel;
    // Going from 1 to 0.9 adds -0.1, so a button pulsed to 1.1 is drawn at 1.0; the way back to 1
    // adds the same 0.1 again.
    _feel = feel;
    GetTransform().SetLocalScale(GetTransform().LocalScale() + Engine::Vec3(by, by, 0));
}

void ButtonFeel::ScaleTo(float scale, float seconds, bool pop) {
    // Two tweens at once would both drive _feel; the new one starts from the value the old one
    // reached.
    Engine::Tweens::Kill(*this);
    Engine::Handle<ButtonFeel> self(this);
    Engine::Tweens::To(
        [self] {
            auto* feel = self.TryGet();
            return feel ? feel->_feel : 1.0f;
        },
        [self](float value) {
            if (auto* feel = self.TryGet()) feel->Feel(value);
        },
        scale, seconds, Engine::Handle<Engine::Object>(this))
        .SetEase(pop ? Engine::Ease::OutBack : Engine::Ease::OutQuad);
}

}  // namespace Vorel::Views
