#pragma once
// Makes the UI components creatable by name from scene and template documents.

namespace Engine {

/// Registers Canvas, RectTransform, Image, Text, Button, CanvasGroup and Text3D; safe to call again.
void RegisterUiTypes();

}  // namespace Engine
