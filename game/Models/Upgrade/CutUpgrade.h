#pragma once

#include <cstdint>

#include "Models/Upgrade/Cutter.h"
#include "Models/Upgrade/UpgradeBase.h"

namespace Vorel::Models::Upgrade {

/// The gate where the gem gets cut. On entry it shows the cut's lines on the gem
/// and, unless its cutter is a side cutter, slows the gem; while the gem is inside,
/// the live cut lines follow its sideways misalignment. The first frame the beam
/// meets the gem, the gate stops it, scores how well it was aligned and hands the
/// cut to its cutter; when the cut is done the gem runs on at full speed. A gem that
/// passes without being cut is turned as the whole cut would have turned it.
class CutUpgrade : public UpgradeBase {
public:
    int32_t CutIndex = 0;  ///< the group of the gem's cut planes this gate cuts
    int32_t CutCount = 1;  ///< passes of the cut, 1 or more; the gem turns 360 / CutCount degrees between them

    static void Fields(Engine::FieldList& f);

    /// Shows the designed and live lines and, for a cutter that is not a side cutter, slows the gem.
    void OnUpgrade(DiamondPlayer& player) override;
    /// Ends the gate's work; a gem that was not cut is turned as the cut would have turned it.
    void OnExitUpgrade(DiamondPlayer& player) override;

    bool DidCut() const { return _didCut; }

protected:
    /// Finds the gate's cutter on its own object or below it.
    void Awake() override;
    /// While the gem is inside: moves the live lines, and starts the cut once the beam meets the gem.
    void Update() override;

private:
    /// Lines off and full speed; the cut's completion and the gem's exit both end here.
    void OnExit();
    void StartCut(Cutter& cutter, CutPlanes& planes, const Engine::Vec3& shift);

    Engine::Handle<Engine::GameObject> _target;
    bool _inCut = false;
    Engine::Handle<Cutter> _cutter;
    bool _didCut = false;
};

}  // namespace Vorel::Models::Upgrade
