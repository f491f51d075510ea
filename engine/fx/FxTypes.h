#pragma once

namespace Engine {

/// Makes the effect components creatable by name from templates; safe to call again.
void RegisterFxTypes();

}  // namespace Engine
