#pragma once

namespace Vorel {

/// Makes the game's flow components known by name to documents: the game, the
/// level, the bonus stage, the free runner and the game screen.
void RegisterFlowTypes();

}  // namespace Vorel
