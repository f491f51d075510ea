#pragma once

#include "COLOR.h"
#include "ColorConstants.h"
#include "Models/Upgrade/UpgradeBase.h"
#include "engine/spline/SplinePositioner.h"

namespace Vorel::Models::Upgrade {

/// A spray booth: the runner slows to a quarter and is held in the gate's lane for
/// a second while the gem crossfades to the gate's colour. Its spray shows only
/// while the gem is near. Booths placed side by side (the same point of the same
/// track, other lanes) are one choice: a gem that touches several of them at once
/// is painted by one only, the one whose lane is nearest the gem's centre (the
/// left one when the gem is exactly between two); the others let it pass.
class PaintUpgrade : public UpgradeBase {
public:
    static constexpr float c_sprayDistance = 20;  ///< world units; the spray shows only closer than this

    COLOR Color = COLOR::BLUE;                      ///< the colour this gate gives the gem
    Engine::Handle<::ColorConstants> ColorConstants;  ///< turns Color into the spray's colour
    Engine::Handle<Engine::GameObject> Particle;     ///< the spray, shown only while the gem is near

    static void Fields(Engine::FieldList& f);

    /// Slows and pins the runner for 1 s, paints the gem in Color over 1 s and adds
    /// Value to its Score; a booth that is not the gem's choice of its row only disarms.
    void OnUpgrade(DiamondPlayer& player) override;
    /// Whether this booth is the one of its row that paints a gem at this sideways
    /// offset from the track's centre line (a booth in no row always is).
    bool IsChosenAt(float gemOffset) const;

    /// The palette colour of Color, looked up at creation (white without a palette).
    const Engine::Rgba& SprayColor() const { return _color; }

protected:
    /// Colours the booth's particle renderers, and finds the track positioner and the gem.
    /// Creation may use the level's other objects: the gem and the positioner exist by then.
    void Awake() override;
    /// Shows the spray while the gem is closer than c_sprayDistance.
    void Update() override;

private:
    void ColorParticles();

    Engine::Rgba _color{1, 1, 1, 1};
    Engine::Handle<Engine::SplinePositioner> _positioner;  ///< places the gate on the track; its x is the lane
};

}  // namespace Vorel::Models::Upgrade
