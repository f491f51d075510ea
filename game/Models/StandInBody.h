#pragma once

#include "Models/PlayerBase.h"

namespace Vorel::Models {

/// A body with no look of its own: what a level carries where it has no gem.
/// The level hooks and contact dispatch are the base's.
class StandInBody : public PlayerBase {};

}  // namespace Vorel::Models
