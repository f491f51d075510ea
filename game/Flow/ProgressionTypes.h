#pragma once

namespace Vorel::Flow {

/// Makes the palette, progression and small utility types creatable by name from
/// documents; safe to call again.
void RegisterProgressionTypes();

}  // namespace Vorel::Flow
