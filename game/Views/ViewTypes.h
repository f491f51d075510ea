#pragma once
// Makes the HUD widgets and the unlock panels creatable by name from scene documents.

namespace Vorel::Views {

/// Registers ProgressView, OrderView, ScoreView, UnlockableView and AccessoryUnlockView; safe to call again.
void RegisterViewTypes();

}  // namespace Vorel::Views
