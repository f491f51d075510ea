#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Views/ProgressNode.h"
#include "engine/core/GameObject.h"
#include "engine/reactive/ReactiveProperty.h"

namespace Vorel::Views {

/// The level-progress strip: the current level as one of a group of three numbered nodes.
class ProgressView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

    /// Follows `level` (0-based level index) for the life of this view, from its current value on.
    void Bind(Engine::ReactiveProperty<int32_t>& level);

private:
    static constexpr int32_t _count = 3;  ///< levels in a group, and nodes on the strip

    void Show(int32_t level);
    void SetUpNode(ProgressNode& node, int32_t no, int32_t index, int32_t cur);

    std::vector<ProgressNode> _nodes;  ///< left to right
    Engine::Rgba _activeTextColor;     ///< number of the level being played
    Engine::Rgba _pendingTextColor;    ///< numbers of the levels still ahead
    std::string _activeIcon;           ///< sprite of the level being played
    std::string _pendingIcon;          ///< sprite of the levels still ahead
    std::string _passiveIcon;          ///< sprite of the levels already passed
};

}  // namespace Vorel::Views
