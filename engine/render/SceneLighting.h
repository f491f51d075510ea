#pragma once
// The light of the world: one sun, an ambient that runs from the sky's colour
// above to a warm bounce below, fog that fades the far track into the horizon,
// and the sky's gradient. Colours are display colours in 0..1.

#include "engine/core/Math.h"

namespace Engine {

struct SceneLighting {
    Vec3 SunDirection = glm::normalize(Vec3(-0.35f, -0.8f, 0.5f));  ///< the way the light travels, world space
    Rgba SunColor{1.0f, 0.95f, 0.85f, 1};     ///< at full strength on a face turned to the sun
    Rgba SkyAmbient{0.42f, 0.5f, 0.62f, 1};   ///< ambient on faces turned up
    Rgba GroundAmbient{0.36f, 0.3f, 0.26f, 1};///< ambient on faces turned down
    Rgba SkyTop{0.38f, 0.64f, 0.95f, 1};      ///< the sky straight up
    Rgba Horizon{0.98f, 0.9f, 0.82f, 1};      ///< the sky at the horizon, and the fog
    Rgba Ground{0.78f, 0.86f, 0.9f, 1};       ///< the sky's lower half, below the horizon
    float FogStart = 60;                      ///< world units from the camera where fog begins
    float FogEnd = 220;                       ///< where it hides everything; <= FogStart turns fog off
    float ShadowOpacity = 0.35f;              ///< darkness at the centre of a blob shadow
};

}  // namespace Engine
