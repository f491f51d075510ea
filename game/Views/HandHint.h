#pragma once
// The drag hint's hand: while the "tap to play" screen waits, it slides from side to
// side as a finger steering the gem would, and tilts a little into each swing.

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Vorel::Views {

class HandHint : public Engine::Component {
public:
    float Reach = 220;         ///< canvas units to each side of where the layout puts it
    float SwingSeconds = 0.9f; ///< one way across

    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

protected:
    /// Remembers where the layout puts the hand.
    void Awake() override;
    /// Starts the swing from the middle.
    void OnEnable() override;
    /// Stops it and puts the hand back.
    void OnDisable() override;

private:
    Engine::Handle<Engine::RectTransform> _rect;
    Engine::Vec2 _home{0, 0};
};

}  // namespace Vorel::Views
