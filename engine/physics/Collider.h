#pragma once
// The base of every collider. Physics reports contacts between colliders to the
// components on their objects (OnTriggerEnter / OnTriggerExit).

#include "engine/core/GameObject.h"

namespace Engine {

class Collider : public Component {
public:
    bool IsTrigger = false;  ///< reports contacts and blocks nothing

    static void Fields(FieldList& f) { f.Add("IsTrigger", &Collider::IsTrigger); }
};

}  // namespace Engine
