/*
 * Binds each concrete UI component to the name that documents use to create it. Graphic has no
 * entry, being only the shared base of Image and Text with a protected constructor.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Text3D.h"

namespace Engine {

void RegisterUiTypes() {
    RegisterType<Canvas>("Canvas");
    RegisterType<RectTransform>("RectTransform");
    RegisterType<Image>("Image");
    RegisterType<Text>("Text");
    RegisterType<Button>("Button");
    RegisterType<CanvasGroup>("CanvasGroup");
    RegisterType<Text3D>("Text3D");
}

}  // namespace Engine
