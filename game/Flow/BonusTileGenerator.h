#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/render/Gradient.h"

namespace Vorel::Flow {

/// Makes the bonus row once, on its first frame: Count tiles from a template, one
/// behind the other, valued ValueIncrement apart and coloured along a gradient.
class BonusTileGenerator : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> TileTemplate;  ///< one tile; carries a BonusTile
    Engine::Handle<Engine::GameObject> PosDummy;      ///< placement of the next tile; moved along as tiles are made
    Engine::Gradient TilesGradient;                   ///< tile colours, first to last
    float Spacing = 0;           ///< world units between neighbours, along PosDummy's forward axis
    int32_t Count = 0;           ///< number of tiles
    int32_t ValueIncrement = 0;  ///< value of the first tile and step between neighbours

    static void Fields(Engine::FieldList& f) {
        f.Add("TileTemplate", &BonusTileGenerator::TileTemplate);
        f.Add("PosDummy", &BonusTileGenerator::PosDummy);
        f.Add("TilesGradient", &BonusTileGenerator::TilesGradient);
        f.Add("Spacing", &BonusTileGenerator::Spacing);
        f.Add("Count", &BonusTileGenerator::Count);
        f.Add("ValueIncrement", &BonusTileGenerator::ValueIncrement);
    }

protected:
    void Start() override;
};

}  // namespace Vorel::Flow
