#pragma once

#include "Models/Upgrade/PoolUpgrade.h"

namespace Vorel::Models::Upgrade {

/// A pool of mud: it dips the gem exactly as a pool does; the mud is its look in the scene.
class MudUpgrade : public PoolUpgrade {};

}  // namespace Vorel::Models::Upgrade
