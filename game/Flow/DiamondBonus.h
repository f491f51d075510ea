#pragma once
// The gem levels' bonus stage. So far it carries the customer's order, which the
// carat pickups read for their look; the presentation of the gem on its stand and
// the judgement against the order are not written yet.

#include "COLOR.h"
#include "Flow/BonusBase.h"
#include "Models/Upgrade/AccessoryType.h"

namespace Vorel::Flow {

class DiamondBonus : public BonusBase {
public:
    COLOR OrderColor = COLOR::BLUE;  ///< the colour the customer ordered
    float OrderSize = 0;             ///< size of the order; nothing reads it
    Models::Upgrade::AccessoryType OrderAccessory = Models::Upgrade::AccessoryType::RING;  ///< the accessory ordered

    static void Fields(Engine::FieldList& f) {
        BonusBase::Fields(f);
        f.Add("OrderColor", &DiamondBonus::OrderColor);
        f.Add("OrderSize", &DiamondBonus::OrderSize);
        f.Add("OrderAccessory", &DiamondBonus::OrderAccessory);
    }
};

}  // namespace Vorel::Flow
