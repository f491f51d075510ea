/*
 * Forwards the static query calls to the PhysicsSystem of whichever world is current, after
 * settling each call's trigger choice against the world's setting.
 */
#include "engine/physics/Physics.h"

#include "engine/frame/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace Engine {
namespace {
PhysicsSystem& System() { return World::Current().Get<PhysicsSystem>(); }

bool HitsTriggers(PhysicsSystem& system, TriggerQuery triggers) {
    // Read at call time, so a changed setting affects the next query.
    if (triggers == TriggerQuery::UseGlobal) return system.Settings.QueriesHitTriggers;
    return triggers == TriggerQuery::Collide;
}
}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, TriggerQuery triggers) {
    PhysicsSystem& system = System();
    return system.Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(system, triggers), hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              TriggerQuery triggers) {
    PhysicsSystem& system = System();
    return system.OverlapSphere(center, radius, layerMask, HitsTriggers(system, triggers));
}

// A live reference into the current world's system: writes take effect directly, and it should be
// fetched again after the world changes.
PhysicsSettings& Physics::Settings() { return System().Settings; }

}  // namespace Engine
