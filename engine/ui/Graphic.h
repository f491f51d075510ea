#pragma once
// What images and texts share: a colour, and whether touches stop on it. A
// graphic takes touches only while it is enabled on an active object, has
// RaycastTarget set, and every canvas group on its object and above lets it.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Engine {

class Graphic : public Component {
public:
    Rgba Color;                ///< tint; drawn with its alpha times the canvas groups' alpha
    bool RaycastTarget = true; ///< touches stop on it (and reach a button it belongs to)

    static void Fields(FieldList& f);

    /// Whether a touch over it would hit it now.
    bool TakesTouches() const;

protected:
    explicit Graphic(bool raycastTarget) : RaycastTarget(raycastTarget) {}
};

}  // namespace Engine
