#pragma once

#include "Models/Upgrade/UpgradeBase.h"

namespace Vorel::Models::Upgrade {

/// A pressure gate: it only records the gem and arms and disarms; what it shows lies in its scene objects.
class PressureUpgrade : public UpgradeBase {};

}  // namespace Vorel::Models::Upgrade
