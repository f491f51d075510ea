#pragma once
// Draws its object only near the main camera (the object tagged "MainCamera"),
// so long tracks do not pay for what lies far ahead or behind.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Serialization.h"
#include "engine/render/Renderer.h"

namespace Vorel::Utility {

class EnableByDistance : public Engine::Component {
public:
    float Distance = 30;  ///< world units: drawn while strictly closer than this to the main camera

    static void Fields(Engine::FieldList& f) { f.Add("Distance", &EnableByDistance::Distance); }

protected:
    /// Finds the renderer on the same scene object.
    void Awake() override;
    void Update() override;

private:
    Engine::GameObject* MainCamera();

    Engine::Handle<Engine::Renderer> _t;
    Engine::Handle<Engine::GameObject> _camera;
};

}  // namespace Vorel::Utility
