#pragma once
// The light of the world: one sun, an ambient that runs from the sky's colour
// above to a warm bounce below, fog that fades the far track into the horizon,
// and the sky's gradient. Colours are display colours in 0..1.

#include "engine/core/Math.h"

namespace Engine {

struct SceneLighting {
    Vec3 SunDirection = glm::normalize(Vec3(-0.35f, -0.8f, 0.5f));  ///< the way the light travels, world space
    // Sun and ambient add up to just under one on a face turned up, so pale
    // surfaces stay pale instead of burning out to white.
    Rgba SunColor{0.78f, 0.74f, 0.66f, 1};    ///< at full strength on a face turned to the sun
    Rgba SkyAmbient{0.34f, 0.38f, 0.45f, 1};  ///< ambient on faces turned up
    Rgba GroundAmbient{0.3f, 0.26f, 0.22f, 1};///< ambient on faces turned down
    Rgba SkyTop{0.38f, 0.64f, 0.95f, 1};      ///< the sky straight up
    Rgba Horizon{0.98f, 0.9f, 0.82f, 1};      ///< the sky at the horizon, and the fog
    Rgba Ground{0.78f, 0.86f, 0.9f, 1};       ///< the sky's lower half, below the horizon
    float FogStart = 60;                      ///< world units from the camera where fog begins
    float FogEnd = 220;                       ///< where it hides everything; <= FogStart turns fog off
    float ShadowOpacity = 0.45f;              ///< darkness at the centre of a blob shadow
};

}  // namespace Engine
