#pragma once
// The checks a level template must pass before the game plays it. Each field of a
// document is checked as it is read; these are the rules that tie several parts
// of a level together (a cut gate and the gem's cut groups, the accessory gate and
// the bonus stage's models, the carat pickups and the tile row), which a broken
// level would otherwise only show halfway through play; and, last, the values play
// cannot handle (Flow/LevelLimits.h).

#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {
class AssetDatabase;
}

namespace Vorel::Flow {

/// One thing wrong with a level document.
struct LevelProblem {
    std::string File;        ///< the document, as it was named when loaded
    std::string ObjectPath;  ///< the object at fault, from the level's root ("Level 03/Track/Cut Gate")
    std::string Field;       ///< "Component.Field", or the component's name when no single field is at fault
    std::string Text;        ///< what is wrong, in a plain sentence without a final stop

    /// "file: object path: field: text", the shape of every document error.
    std::string Line() const;
};

class LevelValidator {
public:
    /// Every problem of the level under `root` (a template carrying RunnerLevel), in
    /// document order by rule; empty for a level that fits. `file` names the document.
    static std::vector<LevelProblem> Validate(const Engine::GameObject& root, const std::string& file);
    /// The problems as lines; none for a document whose root is not a RunnerLevel.
    static std::vector<std::string> Check(const Engine::GameObject& root, const std::string& file);
    /// Makes `assets` refuse any level template with a problem, naming every problem.
    static void Register(Engine::AssetDatabase& assets);
};

}  // namespace Vorel::Flow
