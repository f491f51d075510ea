#pragma once

namespace Vorel {

/// The common base of every record published on the MessageBus. Records are
/// created with their defaults, filled in, published once and never changed by
/// subscribers. Each declares its fields (static Fields) so that tools can show it.
struct GameEvent {};

}  // namespace Vorel
