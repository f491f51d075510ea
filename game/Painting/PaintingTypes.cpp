/*
 * Pairs each painting component with the string documents use, so renaming a string breaks
 * documents holding it.
 */
#include "Painting/PaintingTypes.h"

#include "Painting/PaintMapHandler.h"
#include "Painting/Painter.h"
#include "engine/core/Reflect.h"

namespace Vorel::Painting {

void RegisterPaintingTypes() {
    Engine::RegisterType<PaintMapHandler>("PaintMapHandler");
    Engine::RegisterType<Painter>("Painter");
}

}  // namespace Vorel::Painting
