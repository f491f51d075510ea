#pragma once

#include "ColorConstants.h"
#include "Flow/CutType.h"
#include "Models/ICollectible.h"
#include "Utility/SerializedDictionary.h"
#include "engine/core/GameObject.h"

namespace Vorel::Models {

/// A small gem on the track, shown in the level's cut and the order's colour.
/// Collecting it adds a carat to the player's gem and makes the gem pop larger.
class CaratCollectible : public Engine::Component, public ICollectible {
public:
    Engine::Handle<::ColorConstants> Colors;  ///< palette that turns the order colour into a colour
    /// One display model per cut, all inactive in the template; only the level's cut is shown.
    Utility::SerializedDictionary<Flow::CutType, Engine::Handle<Engine::GameObject>> Cuts;
    float ScaleAdd = 0.1f;  ///< net growth of the gem's scale per pickup, on each axis
    Engine::Handle<Engine::GameObject> CollectParticle;  ///< effect child released and played on collection

    static void Fields(Engine::FieldList& f);

    /// Adds a carat to the gem, pops its scale to +5 x ScaleAdd and back to +ScaleAdd
    /// over 0.6 s, releases the effect and removes the pickup.
    void OnCollect(PlayerBase& player) override;

protected:
    /// Shows the model of the level's cut in the order's colour.
    void Awake() override;

private:
    static void Pop(Engine::Transform& body, float scaleAdd);
    void ReleaseParticle();

    bool _collected = false;  ///< fires once, even if touched again before it is gone
};

}  // namespace Vorel::Models
