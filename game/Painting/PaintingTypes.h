#pragma once

namespace Vorel::Painting {

/// Makes the paint map handler and the painter known by name to documents.
void RegisterPaintingTypes();

}  // namespace Vorel::Painting
