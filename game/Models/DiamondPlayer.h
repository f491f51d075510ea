#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "COLOR.h"
#include "ColorConstants.h"
#include "Models/PlayerBase.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

namespace Vorel::Models {

/// The gem the player steers: its parts that the gates work on, its tallies, and
/// the look of its material, whose colour and emission change over several frames.
class DiamondPlayer : public PlayerBase {
public:
    Engine::Handle<::ColorConstants> ColorConstants;  ///< the palette; must hold every colour the gem takes
    Engine::Handle<Engine::GameObject> GemParent;   ///< parent of the gem model; the pools move it
    Engine::Handle<Engine::GameObject> WaterParticle;
    Engine::Handle<Engine::GameObject> Bubbles;
    Engine::Handle<Engine::GameObject> Gem;      ///< the gem model: mesh, renderer, collider, cut planes
    Engine::Handle<Engine::GameObject> Sparkle;
    int32_t Carat = 0;          ///< carats collected
    std::string CuttedNormals;  ///< the normal map (cube map) of the finished cut
    COLOR GemColor = COLOR::BLUE;
    float CutScore = 0;    ///< sum of the scores of the cuts so far, each 0..1
    float Emission = 0.5;  ///< the emission target, 0..1 once set through SetEmission

    static void Fields(Engine::FieldList& f);

    /// Animates the gem to the palette colour of `color` over 1 / `speed` seconds.
    void SetColor(COLOR color, float speed);
    /// Animates "_Emission" to `val` clamped to 0..1 over 1 / `speed` seconds.
    void SetEmission(float val, float speed);
    /// Applies the cut normal map and starts the gem turning.
    void CutComplete();

    /// The gem's own material instance (taken on the first frame); null before.
    Engine::Material* Material() const { return _mat.TryGet(); }

protected:
    void Start() override;

private:
    Engine::Routine LerpColor(Engine::Rgba oldColor, Engine::Rgba paintColor, float speed);
    Engine::Routine LerpFloat(std::string name, float endValue, float speed);
    Engine::Rgba PaletteColor(COLOR color) const;

    Engine::Handle<Engine::Material> _mat;
};

}  // namespace Vorel::Models
