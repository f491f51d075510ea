/*
 * Holds cameras in the order they were enabled and picks the one to show by scanning them all.
 */
#include "engine/fx/CameraRegistry.h"

#include <algorithm>

#include "engine/fx/VirtualCamera.h"

namespace Engine {

void CameraRegistry::Add(VirtualCamera& camera) {
    // Keeps one entry per camera and sends a re-enabled one to the end, where it wins ties.
    Remove(camera);
    _live.emplace_back(&camera);
}

void CameraRegistry::Remove(VirtualCamera& camera) {
    const ObjectId id = camera.Id();
    std::erase_if(_live, [id](const Handle<VirtualCamera>& h) { return h.Id() == id || !h; });
}

VirtualCamera* CameraRegistry::Highest() const {
    VirtualCamera* best = nullptr;
    for (auto& handle : _live) {
        VirtualCamera* camera = handle.TryGet();
        // ">=" lets a later entry, enabled more recently, win a tie.
        if (camera && (!best || camera->Priority >= best->Priority)) best = camera;
    }
    return best;
}

}  // namespace Engine
