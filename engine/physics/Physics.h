#pragma once
// Queries on the current world's physics, and its settings. Trigger colliders
// count for queries unless PhysicsSettings::QueriesHitTriggers is off or the
// call says otherwise, as in the common engines.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

/// Whether a query reports trigger colliders.
enum class TriggerQuery { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr uint32_t c_allLayers = ~0u;
    static constexpr int c_ignoreRaycastLayer = 2;  ///< skipped by ray casts with the default mask
    static constexpr uint32_t c_defaultRaycastLayers = ~(1u << c_ignoreRaycastLayer);
    static constexpr float c_infinity = std::numeric_limits<float>::infinity();

    /// The closest collider a ray from `origin` along `direction` meets within maxDistance.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = c_infinity,
                        uint32_t layerMask = c_defaultRaycastLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
    /// Every collider on the mask's layers that shares a point with the sphere.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = c_allLayers,
                                                TriggerQuery triggers = TriggerQuery::UseGlobal);
    /// The current world's settings.
    static PhysicsSettings& Settings();
};

}  // namespace Engine
