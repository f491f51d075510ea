#pragma once

namespace Vorel::Models {

/// Makes the bodies (the gem, the stand-in body) and the player animator known by name to documents.
void RegisterModelTypes();

}  // namespace Vorel::Models
