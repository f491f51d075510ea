#include "Utility/EnableByDistance.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"

namespace Vorel::Utility {

void EnableByDistance::Awake() { _t = GetComponent<Engine::Renderer>(); }

void EnableByDistance::Update() {
    Engine::Renderer* renderer = _t.TryGet();
    Engine::GameObject* camera = MainCamera();
    // Without a camera there is no "near": the renderer keeps its state.
    if (!renderer || !camera) return;
    const float distance = glm::distance(GetTransform().Position(), camera->GetTransform().Position());
    renderer->SetEnabled(distance < Distance);
}

Engine::GameObject* EnableByDistance::MainCamera() {
    // Held across frames, looked up again only once it is gone or switched off.
    Engine::GameObject* camera = _camera.TryGet();
    if (camera && camera->ActiveInHierarchy() && camera->Tag == "MainCamera") return camera;
    Engine::Scene* scene = GetScene();
    camera = scene ? scene->FindWithTag("MainCamera") : nullptr;
    _camera = camera;
    return camera;
}

}  // namespace Vorel::Utility
