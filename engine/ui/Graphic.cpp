/*
 * Reflects the fields that graphics share and works out from component state and canvas groups
 * whether touches stop here.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

void Graphic::Fields(FieldList& f) {
    f.Add("Color", &Graphic::Color);
    f.Add("RaycastTarget", &Graphic::RaycastTarget);
}

bool Graphic::TakesTouches() const {
    return RaycastTarget && IsActiveAndEnabled() && CanvasGroup::BlocksRaycastsAt(Owner());
}

}  // namespace Engine
