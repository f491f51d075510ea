#pragma once

namespace Vorel::Models::Upgrade {

/// Makes the finishing gates (polish, glow, pool, water, mud, fire, pressure, crush) known by name to documents.
void RegisterGateTypes();

}  // namespace Vorel::Models::Upgrade
