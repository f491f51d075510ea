#pragma once
// A small picture on the screen over the world, where its object's RectTransform
// lays it out (the money icons on their way to the counter). The particle pass
// draws it with the particle sprites, so it needs no texture and no canvas pass.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/fx/ParticleSystem.h"

namespace Engine {

class ScreenSprite final : public Component {
public:
    ParticleSprite Sprite = ParticleSprite::Coin;  ///< the picture
    Rgba Tint;                                     ///< multiplies the picture's own colours

    static void Fields(FieldList& f) {
        f.Add("Sprite", &ScreenSprite::Sprite);
        f.Add("Tint", &ScreenSprite::Tint);
    }
};

}  // namespace Engine
