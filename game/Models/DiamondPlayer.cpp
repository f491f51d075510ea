/*
 * Drives the look of the gem's material. Start takes the material and applies the initial colour
 * and emission. SetColor and SetEmission record the new target at once and leave a routine to
 * write the shader values over the following frames, so GemColor and Emission tell where the gem
 * is heading, not what it shows now.
 */
#include "Models/DiamondPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "Utility/Rotator.h"
#include "engine/frame/World.h"
#include "engine/render/Renderer.h"

namespace Vorel::Models {

void DiamondPlayer::Fields(Engine::FieldList& f) {
    f.Add("ColorConstants", &DiamondPlayer::ColorConstants);
    f.Add("GemParent", &DiamondPlayer::GemParent);
    f.Add("WaterParticle", &DiamondPlayer::WaterParticle);
    f.Add("Bubbles", &DiamondPlayer::Bubbles);
    f.Add("Gem", &DiamondPlayer::Gem);
    f.Add("Sparkle", &DiamondPlayer::Sparkle);
    f.Add("Carat", &DiamondPlayer::Carat);
    f.Add("CuttedNormals", &DiamondPlayer::CuttedNormals);
    f.Add("GemColor", &DiamondPlayer::GemColor);
    f.Add("Emission", &DiamondPlayer::Emission);
}

Engine::Rgba DiamondPlayer::PaletteColor(COLOR color) const {
    const auto* palette = ColorConstants.TryGet();
    // SetColor asks for a colour before it changes anything, so without a palette it throws with
    // GemColor untouched.
    if (!palette) throw std::logic_error(Owner().Path() + ": the gem has no palette");
    return palette->Colors[color];
}

void DiamondPlayer::Start() {
    Score.SetValue(300);
    if (auto* gem = Gem.TryGet())
        if (auto* renderer = gem->GetComponent<Engine::Renderer>()) _mat = &renderer->GetMaterial();
    if (auto* mat = _mat.TryGet()) mat->SetColor("_BaseColor", PaletteColor(GemColor));
    // Old and new colour are the same here, so the blend shows no change; it fills in both shader
    // colours and the line colour.
    SetColor(GemColor, 10);
    SetEmission(Emission, 10);
    CutScore = 0;
}

void DiamondPlayer::SetColor(COLOR color, float speed) {
    // The change always starts from the palette colour of the previous GemColor,
    // even when an earlier change is still blending.
    Engine::Rgba oldColor = PaletteColor(GemColor);
    GemColor = color;
    Engine::Rgba newColor = PaletteColor(color);
    StartRoutine(LerpColor(oldColor, newColor, speed));
    // Red lines would be lost on a red gem, so that one gets green.
    if (auto* mat = _mat.TryGet())
        mat->SetColor("_LineColor", color == COLOR::RED ? Engine::Rgba{0, 1, 0, 1} : Engine::Rgba{1, 0, 0, 1});
}

void DiamondPlayer::SetEmission(float val, float speed) {
    float clamped = std::clamp(val, 0.0f, 1.0f);
    Emission = clamped;
    StartRoutine(LerpFloat("_Emission", clamped, speed));
}

Engine::Routine DiamondPlayer::LerpColor(Engine::Rgba oldColor, Engine::Rgba paintColor, float speed) {
    float t = 0;
    if (auto* mat = _mat.TryGet()) {
        mat->SetColor("_BaseColor", oldColor);
        mat->SetColor("_PaintColor", paintColor);
    }
    // The speed must be above 0, or t never reaches 1 and the routine never ends. At speed 10, a
    // frame of 0.025 s adds 0.25.
    while (t < 1) {
        t += Engine::Time::DeltaTime() * speed;
        // Not clamped: the last value written is the first that reaches or passes 1.
        if (auto* mat = _mat.TryGet()) mat->SetFloat("_LerpColor", t);
        co_await Engine::WaitForEndOfFrame{};
    }
}

// The name is taken by value because the routine outlives the call that started it.
Engine::Routine DiamondPlayer::LerpFloat(std::string name, float endValue, float speed) {
    float t = 0;
    auto* mat = _mat.TryGet();
    // Starts from the value the material has now, so a change made in mid-blend carries on without
    // a jump. Going from 0.2 to 0.6, k = 0.5 writes 0.4.
    float baseVal = mat ? mat->GetFloat(name) : 0;
    while (t < 1) {
        t += Engine::Time::DeltaTime() * speed;
        float k = std::clamp(t, 0.0f, 1.0f);
        // The last write is the target itself, not a float's near miss of it.
        if (auto* m = _mat.TryGet()) m->SetFloat(name, k >= 1 ? endValue : baseVal + (endValue - baseVal) * k);
        co_await Engine::WaitForEndOfFrame{};
    }
}

void DiamondPlayer::CutComplete() {
    if (auto* mat = _mat.TryGet()) mat->SetTexture("_NormalMap", CuttedNormals);
    if (auto* rotator = GetComponentInChildren<Utility::Rotator>()) rotator->SetEnabled(true);
}

}  // namespace Vorel::Models
