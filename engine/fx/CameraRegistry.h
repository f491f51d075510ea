#pragma once
// The virtual cameras that are enabled and active in a world, in the order they
// were enabled, so the brain can pick one without walking the scene each frame.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/frame/World.h"

namespace Engine {

class VirtualCamera;

class CameraRegistry final : public ISystem {
public:
    explicit CameraRegistry(World& world) { (void)world; }

    /// Adds the camera as the most recently enabled one (moving it there if listed).
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    /// The live camera of highest priority; of equal ones, the last enabled. Null if none.
    VirtualCamera* Highest() const;
    /// Cameras listed now.
    size_t Count() const { return _live.size(); }

private:
    std::vector<Handle<VirtualCamera>> _live;  ///< oldest enable first
};

}  // namespace Engine
