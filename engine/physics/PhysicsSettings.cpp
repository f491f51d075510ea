/*
 * Stores which layer pairs touch as a symmetric 32 by 32 bit matrix, initially all set; layers
 * outside 0..31 never collide and cannot be set.
 */
#include "engine/physics/PhysicsSettings.h"

namespace Engine {
namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

PhysicsSettings::PhysicsSettings() {
    for (auto& row : _matrix) row = ~0u;
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (_matrix[a] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    if (collide) {
        // Layers 2 and 5 set bit 5 of row 2 and bit 2 of row 5, so argument order never matters.
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
}

}  // namespace Engine
