#pragma once

#include <string>

#include "Flow/CutType.h"
#include "Flow/LevelBase.h"
#include "Models/Upgrade/AccessoryType.h"

namespace Vorel::Flow {

/// The game's level: a runner with the customer's order (cut, accessory, picture).
class RunnerLevel : public LevelBase {
public:
    Flow::CutType CutType = Flow::CutType::Square;  ///< the cut ordered in this level
    Models::Upgrade::AccessoryType Accessory = Models::Upgrade::AccessoryType::RING;  ///< the accessory ordered

    static void Fields(Engine::FieldList& f) {
        f.Add("CutType", &RunnerLevel::CutType);
        f.Add("Accessory", &RunnerLevel::Accessory);
        f.Add("_sprite", &RunnerLevel::_sprite);
    }

protected:
    void Awake() override;
    /// While playing, hands the runner's progress to the screen.
    void Update() override;
    /// The base's bonus start, then the controller stops whether or not the level played.
    void StartBonus() override;

private:
    std::string _sprite;  ///< the order picture, shown by the HUD's order view
};

}  // namespace Vorel::Flow
