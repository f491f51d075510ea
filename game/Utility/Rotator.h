#pragma once
// Spins its scene object at a steady rate about the object's own axes (the gem
// turns on its display stand once its cut is complete).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"

namespace Vorel::Utility {

class Rotator : public Engine::Component {
public:
    bool Active = true;          ///< spins only while set (and while enabled)
    Engine::Vec3 Rotation{0};    ///< degrees per second per unit of Speed about own x, y, z
    float Speed = 0;             ///< factor on Rotation

    static void Fields(Engine::FieldList& f) {
        f.Add("Active", &Rotator::Active);
        f.Add("Rotation", &Rotator::Rotation);
        f.Add("Speed", &Rotator::Speed);
    }

protected:
    void Update() override;
};

}  // namespace Vorel::Utility
