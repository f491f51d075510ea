#pragma once
// Colours a paint booth's painted parts (its housing, its curtain) in the colour
// of the booth's paint gate, so that the player sees which colour a lane gives.
// Only for looks: it reads the gate, and the gate never reads it.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace Vorel::Models::Upgrade {

class PaintTint : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::Renderer>> Parts;  ///< renderers whose "_BaseColor" becomes the paint's colour

    static void Fields(Engine::FieldList& f) { f.Add("Parts", &PaintTint::Parts); }

protected:
    /// Runs after every creation step, so the gate has looked its colour up (with the level's override) by then.
    void Start() override;
};

}  // namespace Vorel::Models::Upgrade
