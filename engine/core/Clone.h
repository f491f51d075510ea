#pragma once

#include <memory>

#include "engine/core/GameObject.h"

namespace Engine {

/// A copy of an object tree outside any scene: objects with their names, tags,
/// layers, active flags and local poses, and components of the same types with
/// their declared fields copied. References into the original tree point into the
/// copy; references to anything else stay as they were. No callback runs.
std::unique_ptr<GameObject> CloneTree(const GameObject& original);

}  // namespace Engine
