#pragma once
// Ties the HUD's value (its ScoreView) to the gem of each level as the level starts,
// so that the number the player watches is the gem's value as gates and pickups
// change it. Nothing in the game's flow binds the HUD's score itself; this only
// reads the gem's value, it never writes it.

#include "engine/core/GameObject.h"

namespace Vorel::Views {

class ScoreView;

class HudScore : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList&) {}

protected:
    /// Finds the score view on its object.
    void Awake() override;
    /// Listens for each level's start.
    void Start() override;

private:
    void BindCurrentGem();

    Engine::Handle<ScoreView> _view;
};

}  // namespace Vorel::Views
