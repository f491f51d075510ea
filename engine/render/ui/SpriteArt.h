#pragma once
// The UI's sprites, painted in software from simple shapes when first asked for:
// panels, buttons, circles, badges, the coin, the hand hint, the progress nodes,
// the gem cuts (in colour and dark), the gifts, and an order picture for every
// cut on every gift. Every sprite the game's screens name is here.

#include <string>
#include <vector>

#include "engine/render/ui/SpriteAtlas.h"

namespace Engine::SpriteArt {

/// Pixels per side of the atlas and of each sprite.
inline constexpr int c_atlasSide = 1024;
inline constexpr int c_cellSize = 128;

/// The atlas of every sprite, painted once per process and shared.
const SpriteAtlas& Atlas();
/// Paints a fresh atlas (what Atlas() keeps).
SpriteAtlas Paint();

/// The gem cuts the game names ("square", "tri", ...), as in "cuts/<cut>" and "order_<cut>_<gift>".
const std::vector<std::string>& CutNames();
/// The gifts the game names ("ring", "necklace", "bracelet").
const std::vector<std::string>& GiftNames();

}  // namespace Engine::SpriteArt
