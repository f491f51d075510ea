#pragma once
// Turns the JSON of one object node into a tree outside the scene:
//
//   { "name": "Gate", "id": "gate", "active": true, "tag": "", "layer": 0,
//     "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//     "components": [ { "type": "PaintUpgrade", "id": "paint", "enabled": true,
//                       "fields": { "Value": 50, "Target": "@gem" } } ],
//     "children": [ ... ] }
//
// or a copy of another template with changes:
//
//   { "template": "gates/paint.json", "name": "Paint A", "position": [...],
//     "overrides": { "PaintUpgrade": { "Value": 80 },             // a root component
//                    "Frame/Left:Image": { "Color": "#ff0000" },  // a descendant's
//                    "Frame/Left": { "active": false } } }         // a descendant itself

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

namespace Engine {

/// Reads `node` (an object node) into a new tree. References are deferred in `ctx`;
/// the caller resolves them once the whole document is read.
std::unique_ptr<GameObject> ReadObjectNode(const Json& node, ReadContext& ctx, const std::string& parentPath);

}  // namespace Engine
