#pragma once

namespace Vorel {

/// Makes the pickups, hazards, math doors, money icons, rotate zones, bonus tiles
/// and the gem's bonus stage known by name to documents.
void RegisterPickupTypes();

}  // namespace Vorel
