#pragma once
// The world's physics settings: gravity, which layers touch which, whether
// queries see trigger volumes, and the solver's tuning.

#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

class PhysicsSettings {
public:
    PhysicsSettings();

    Vec3 Gravity{0, -9.81f, 0};    ///< units per second squared
    /// Whether ray casts and overlap queries report trigger colliders. On by default,
    /// as in the common engines; a query can override it.
    bool QueriesHitTriggers = true;
    int SolverIterations = 10;     ///< velocity passes over the contacts per fixed step
    float Friction = 0.6f;         ///< Coulomb coefficient of every contact
    float Bounciness = 0;          ///< 0..1, share of the approach speed given back
    float SleepSpeed = 0.08f;      ///< units (radians) per second under which a body may sleep
    float SleepDelay = 0.5f;       ///< seconds a body must stay that slow before it sleeps

    /// Whether colliders on layers a and b (0..31) touch; every pair does by default.
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);

private:
    uint32_t _matrix[32];  ///< bit b of row a: layers a and b touch
};

}  // namespace Engine
