#pragma once

#include <cstdint>

#include "Models/DiamondPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Vorel::Models::Upgrade {

/// The base of every gate: turns the gem's trigger contacts into OnUpgrade when it
/// enters and OnExitUpgrade when it leaves, firing once per pass.
class UpgradeBase : public Engine::Component {
public:
    int32_t Value = 0;  ///< what a gate adds to the gem's Score when it works; the base never reads it

    static void Fields(Engine::FieldList& f) { f.Add("Value", &UpgradeBase::Value); }

    /// The gem entered while the gate was armed. Overrides call the base first.
    virtual void OnUpgrade(DiamondPlayer& player) {
        _player = &player;
        _active = false;
    }
    /// The gem left while the gate was working. Overrides call the base first.
    virtual void OnExitUpgrade(DiamondPlayer& player) {
        (void)player;
        _active = true;
    }

    bool IsArmed() const { return _active; }

protected:
    bool _active = true;  ///< armed and waiting for the gem
    Engine::Handle<DiamondPlayer> _player;  ///< the gem that entered last

private:
    // Final here: gates react through OnUpgrade / OnExitUpgrade only.
    void OnTriggerEnter(Engine::Collider& other) final {
        if (!_active) return;
        // Only the other collider's own object: a pickup or a child collider of the gem does not count.
        if (auto* gem = other.Owner().GetComponent<DiamondPlayer>()) OnUpgrade(*gem);
    }
    void OnTriggerExit(Engine::Collider& other) final {
        if (_active) return;
        if (auto* gem = other.Owner().GetComponent<DiamondPlayer>()) OnExitUpgrade(*gem);
    }
};

}  // namespace Vorel::Models::Upgrade
