#pragma once
// The values of a level that play can handle. A field's type takes any number of
// its kind, but a tile row of a billion hangs the bonus stage, a pickup worth the
// 32-bit maximum overflows the score, a runner of no speed never ends and a track
// of one point is no path. These bounds lie well beyond any level the game ships
// and well inside what play survives.

#include <string>
#include <vector>

#include "Flow/LevelValidator.h"
#include "engine/core/GameObject.h"

namespace Vorel::Flow {

class LevelLimits {
public:
    /// Every value under `root` (switched on or not: a level may switch anything on)
    /// outside what play can handle, object by object in document order.
    static std::vector<LevelProblem> Check(const Engine::GameObject& root, const std::string& file);
};

}  // namespace Vorel::Flow
