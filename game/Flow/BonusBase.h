#pragma once

#include "Models/PlayerBase.h"
#include "engine/core/GameObject.h"
#include "engine/fx/VirtualCamera.h"

namespace Vorel::Flow {

/// The part of a level that runs after the finish line.
class BonusBase : public Engine::Component {
public:
    static void Fields(Engine::FieldList& f) {
        f.Add("_player", &BonusBase::_player);
        f.Add("_isPlaying", &BonusBase::_isPlaying);
        f.Add("_bonusCam", &BonusBase::_bonusCam);
    }

    /// Starts the stage with the level's player; called once, while the level plays.
    virtual void Play(Models::PlayerBase& player);

    bool IsPlaying() const { return _isPlaying; }

protected:
    /// Takes the stage's own camera, if it has one, from itself or its children.
    void Start() override;

    Engine::Handle<Models::PlayerBase> _player;
    bool _isPlaying = false;
    Engine::Handle<Engine::VirtualCamera> _bonusCam;  ///< the stage's own camera, disabled in the template; may be absent
};

/// The plain bonus stage: the base's steps only. It also carries a stop check for
/// a stage that sends the player across its tiles: once the player's rigid body has
/// come to rest, the nearest tile's value wins the level.
class BasicBonus : public BonusBase {
public:
    float ForceMultiplier = 100;  ///< a setting of the stage; nothing reads it yet

    static void Fields(Engine::FieldList& f) {
        BonusBase::Fields(f);
        f.Add("ForceMultiplier", &BasicBonus::ForceMultiplier);
    }

protected:
    /// The stop check, while playing with the check switched on.
    void Update() override;

    /// Switches the stop check on; nothing in the game does yet, so it is kept out of documents.
    bool _checkIfStopped = false;

private:
    static constexpr float c_stoppedSpeed = 0.1f;  ///< units per second under which the player counts as at rest
};

}  // namespace Vorel::Flow
