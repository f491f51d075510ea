#pragma once

namespace Vorel {

/// Makes every component and data asset of the game known by name to documents.
void RegisterGameTypes();

}  // namespace Vorel
