#pragma once

#include "Models/PlayerBase.h"
#include "engine/core/GameObject.h"
#include "engine/fx/VirtualCamera.h"

namespace Vorel::Flow {

/// The part of a level that runs after the finish line.
class BonusBase : public Engine::Component {
public:
    /// Starts the stage with the level's player; called once, while the level plays.
    virtual void Play(Models::PlayerBase& player);

    bool IsPlaying() const { return _isPlaying; }

protected:
    void Start() override;

    Engine::Handle<Models::PlayerBase> _player;
    bool _isPlaying = false;
    Engine::Handle<Engine::VirtualCamera> _bonusCam;  ///< the stage's own camera, disabled in the template; may be absent
};

/// The plain bonus stage: the base's steps only.
class BasicBonus : public BonusBase {
public:
    float ForceMultiplier = 100;  ///< a setting of the stage; nothing reads it yet

    static void Fields(Engine::FieldList& f) { f.Add("ForceMultiplier", &BasicBonus::ForceMultiplier); }
};

}  // namespace Vorel::Flow
