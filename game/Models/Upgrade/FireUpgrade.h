#pragma once

#include "Models/Upgrade/UpgradeBase.h"

namespace Vorel::Models::Upgrade {

/// A fire gate: it only records the gem and arms and disarms; the flames are its look in the scene.
class FireUpgrade : public UpgradeBase {};

}  // namespace Vorel::Models::Upgrade
