/*
 * Turns the sample's frame into a quaternion, its axes as matrix columns.
 */
#include "engine/spline/SplineSample.h"

#include <glm/gtc/quaternion.hpp>

namespace Engine {

Quat SplineSample::Rotation() const {
    return glm::normalize(glm::quat_cast(glm::mat3(Right, Up, Forward)));
}

}  // namespace Engine
