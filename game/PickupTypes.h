#pragma once

namespace Vorel {

/// Makes the pickups, hazards, math doors, money icons, rotate zones and bonus
/// tiles known by name to documents.
void RegisterPickupTypes();

}  // namespace Vorel
