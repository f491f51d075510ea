/*
 * Lays out a row of scored, coloured tiles when it starts, with PosDummy as a moving cursor: each
 * copy takes the dummy's placement, then the dummy steps on by Spacing.
 */
#include "Flow/BonusTileGenerator.h"

#include "Flow/BonusTile.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace Vorel::Flow {

void BonusTileGenerator::Start() {
    if (Count <= 0) return;
    auto* tile = TileTemplate.TryGet();
    auto* dummy = PosDummy.TryGet();
    if (!tile || !dummy || !tile->GetComponent<BonusTile>()) {
        Engine::Log::Error("The tile generator needs a tile template with a BonusTile and a PosDummy!");
        return;
    }
    Engine::Transform& place = dummy->GetTransform();
    for (int32_t i = 0; i < Count; ++i) {
        Engine::GameObject& copy = GetScene()->Instantiate(*tile, &Owner());
        // The dummy's local placement is taken as is: a dummy under another parent places in that frame.
        copy.GetTransform().SetLocalPosition(place.LocalPosition());
        copy.GetTransform().SetLocalRotation(place.LocalRotation());
        // Moves the dummy itself, so it ends one step past the last tile.
        place.Translate(place.Forward() * Spacing);
        // With Count 4 and ValueIncrement 10, the scores are 10, 20, 30 and 40, and the gradient
        // is read at 0, 0.25, 0.5 and 0.75, not at 1.
        copy.GetComponent<BonusTile>()->Init((i + 1) * ValueIncrement,
                                             TilesGradient.Evaluate(static_cast<float>(i) / static_cast<float>(Count)));
    }
}

}  // namespace Vorel::Flow
