#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Vorel::Views {

/// One node of the level-progress strip, as set up in the editor.
struct ProgressNode {
    Engine::Handle<Engine::Image> Icon;  ///< its sprite shows the node's state
    Engine::Handle<Engine::Text> Text;   ///< the level number on the node
    Engine::Handle<Engine::Image> Bar;   ///< a filled image, may be absent: 0 passed or current, 1 ahead

    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldListOf<ProgressNode>& f) {
        f.Add("Icon", &ProgressNode::Icon);
        f.Add("Text", &ProgressNode::Text);
        f.Add("Bar", &ProgressNode::Bar);
    }
};

}  // namespace Vorel::Views
