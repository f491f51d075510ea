#pragma once

#include <string>

#include "Models/Upgrade/AccessoryType.h"
#include "Models/Upgrade/UpgradeBase.h"
#include "Utility/SerializedDictionary.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text3D.h"

namespace Vorel::Models::Upgrade {

/// A two-way gate that fits the gem with the accessory of the half it passes. The
/// half that matches the level's order wears the correct look, the other the wrong
/// one, so the player can steer into the right half. It works once and is gone.
///
/// A picture is drawn by a renderer whose own material names the sprite as its
/// "_MainTex"; the gradients are drawn by their renderers' shared material.
class AccessoryUpgrade : public UpgradeBase {
public:
    static constexpr float c_halfMiddle = 1.5f;  ///< sideways offset of the middle of either half
    static constexpr double c_snapSeconds = 0.25;  ///< how long the gem is held in the middle of its half

    AccessoryType Left = AccessoryType::RING;   ///< offered by the left half
    AccessoryType Right = AccessoryType::RING;  ///< offered by the right half
    Engine::Handle<Engine::Renderer> LeftSprite;   ///< the picture of the left accessory
    Engine::Handle<Engine::Renderer> RightSprite;  ///< the picture of the right accessory
    Engine::Handle<Engine::Renderer> LeftGrad;     ///< gradient mesh of the left half: correct or wrong material
    Engine::Handle<Engine::Renderer> RightGrad;
    Engine::Handle<Engine::Renderer> LeftMesh;     ///< mesh of the left half; its "_BaseColor" shows correct or wrong
    Engine::Handle<Engine::Renderer> RightMesh;
    Engine::Handle<Engine::Text3D> LeftText;       ///< caption of the left half
    Engine::Handle<Engine::Text3D> RightText;
    Utility::SerializedDictionary<AccessoryType, std::string> Sprites;  ///< the picture (sprite name) of each accessory
    Engine::Handle<Engine::Material> CorrectGrad;  ///< gradient material of the half that matches the order
    Engine::Handle<Engine::Material> WrongGrad;    ///< gradient material of the other half
    Engine::Rgba CorrectColor;  ///< mesh and caption colour of the half that matches the order
    Engine::Rgba WrongColor;    ///< mesh and caption colour of the other half

    static void Fields(Engine::FieldList& f);

    /// Picks the half the gem is on, holds the gem in its middle for c_snapSeconds,
    /// tells the bonus stage the accessory, and destroys the gate at once.
    void OnUpgrade(DiamondPlayer& player) override;

protected:
    /// Shows the two accessories and marks the half that matches the level's order.
    /// Creation may use the level's other objects: the runner level exists by then.
    void Awake() override;

private:
    struct Half;
    void Show(const Half& half);
    void Mark(const Half& half, bool correct);
};

}  // namespace Vorel::Models::Upgrade
