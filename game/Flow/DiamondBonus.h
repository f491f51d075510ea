#pragma once
// The gem levels' bonus stage. It carries the customer's order, learns during the
// run which accessory the gem received, and once the runner has finished shows the
// gem on its accessory model, lights the carat tiles while the platform rises,
// and judges the gem against the order:
//     0 s    the gem leaves the track and jumps onto its spot (0.5 s)
//     0.5 s  tiles below the carat count blink one every 0.125 s; the platform
//            rises Carat x 3 + 1.5 units over 1 s
//     1.5 s  the tile at the carat count pulses as the best one
//     2.5 s  ShowBonusEvent with the colour, cut and ornament marks

#include <cstdint>
#include <vector>

#include "COLOR.h"
#include "Flow/BonusBase.h"
#include "Flow/BonusTile.h"
#include "Flow/LevelEvents.h"
#include "Models/DiamondPlayer.h"
#include "Models/Upgrade/AccessoryType.h"
#include "Utility/SerializedDictionary.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"

namespace Vorel::Flow {

class DiamondBonus : public BonusBase {
public:
    COLOR OrderColor = COLOR::BLUE;  ///< the colour the customer ordered; the carat pickups wear it too
    float OrderSize = 0;             ///< size of the order; nothing reads it
    Models::Upgrade::AccessoryType OrderAccessory = Models::Upgrade::AccessoryType::RING;  ///< the accessory ordered
    /// One display model per accessory, inactive in the template; a model's first child is the gem's spot.
    Utility::SerializedDictionary<Models::Upgrade::AccessoryType, Engine::Handle<Engine::GameObject>> AccessoryMeshes;
    Engine::Handle<Engine::GameObject> Stand;     ///< the display stand; its animator is switched on when the gem lands
    Engine::Handle<Engine::GameObject> Platform;  ///< rises with the gem

    static void Fields(Engine::FieldList& f) {
        BonusBase::Fields(f);
        f.Add("OrderColor", &DiamondBonus::OrderColor);
        f.Add("OrderSize", &DiamondBonus::OrderSize);
        f.Add("OrderAccessory", &DiamondBonus::OrderAccessory);
        f.Add("AccessoryMeshes", &DiamondBonus::AccessoryMeshes);
        f.Add("Stand", &DiamondBonus::Stand);
        f.Add("Platform", &DiamondBonus::Platform);
        // Listed too so that a copy of the stage, or a dump of one, keeps what the run taught it.
        f.Add("_place", &DiamondBonus::_place);
        f.Add("_accessory", &DiamondBonus::_accessory);
        f.Add("_hasAccessory", &DiamondBonus::_hasAccessory);
        f.Add("_maxPolish", &DiamondBonus::_maxPolish);
        f.Add("_maxColor", &DiamondBonus::_maxColor);
        f.Add("_maxCut", &DiamondBonus::_maxCut);
        f.Add("_maxOrn", &DiamondBonus::_maxOrn);
        f.Add("_tiles", &DiamondBonus::_tiles);
    }

    /// Presents and judges the gem; `player` must be the gem (a DiamondPlayer).
    /// Publishes one ShowBonusEvent 2.5 s later, even when the level lacks an
    /// accessory event, a model or enough tiles (those are logged).
    void Play(Models::PlayerBase& player) override;

    /// Blinks the first `until` tiles, one every 0.125 s; nothing for `until` <= 0,
    /// and no more than the row holds.
    Engine::Routine CoLerpTiles(int32_t until);

    /// The judgement of `gem` against the order, as it stands now.
    ShowBonusEvent Judge(const Models::DiamondPlayer& gem) const;

    Models::Upgrade::AccessoryType ReceivedAccessory() const { return _accessory; }
    /// The gem's spot on the model of the received accessory; null before one is known.
    Engine::GameObject* Place() const { return _place.TryGet(); }
    /// The tiles taken from the stage, in hierarchy order.
    const std::vector<Engine::Handle<BonusTile>>& Tiles() const { return _tiles; }

protected:
    /// Counts the level's cut gates for the cut maximum and listens for the accessory.
    void Awake() override;

private:
    static constexpr float c_jumpTime = 0.5f;    ///< seconds from the track onto the spot
    static constexpr float c_jumpPower = 0.01f;  ///< height of the hop, in the spot's units
    static constexpr float c_riseTime = 1.0f;    ///< seconds the platform rises
    static constexpr float c_judgeDelay = 1.0f;  ///< seconds from the best tile to the judgement
    static constexpr float c_tileBlink = 0.25f;  ///< seconds of one tile's blink

    void OnSetAccessory(const SetAccessoryEvent& ev);
    /// Takes every tile under the stage, switched off ones too, and switches them on.
    void TakeTiles();
    /// The gem sits on its spot: the stand plays, the tiles light up, the platform rises.
    void OnLanded();
    /// The platform is up: the best tile pulses, and the judgement follows.
    void OnRisen();
    void PublishJudgement();
    Models::DiamondPlayer* Gem() const;
    /// A tween of nothing but time, owned by the stage: keeps the timeline when a piece to animate is missing.
    Engine::TweenHandle Wait(float seconds);

    Engine::Handle<Engine::GameObject> _place;  ///< first child of the shown accessory model
    Models::Upgrade::AccessoryType _accessory = Models::Upgrade::AccessoryType::RING;  ///< received during the run
    bool _hasAccessory = false;  ///< a SetAccessoryEvent came; without one the ornament scores nothing
    int32_t _maxPolish = 200;    ///< maximum of a polish mark; polish is not judged, nothing reads it
    float _maxColor = 100;
    float _maxCut = 200;  ///< 200 per cut gate, counted at creation
    float _maxOrn = 200;
    std::vector<Engine::Handle<BonusTile>> _tiles;
};

}  // namespace Vorel::Flow
