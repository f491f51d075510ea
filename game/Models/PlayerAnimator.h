/*
 * Passes parameter changes by name to the Animator that Awake finds; before Awake, or without an
 * Animator, the setters do nothing.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/fx/Animator.h"

namespace Vorel::Models {

/// Lets the controllers set the body's animator parameters by name.
class PlayerAnimator : public Engine::Component {
public:
    void SetBool(std::string_view name, bool state) {
        if (auto* a = _anim.TryGet()) a->SetBool(name, state);
    }
    void SetTrigger(std::string_view name) {
        if (auto* a = _anim.TryGet()) a->SetTrigger(name);
    }
    void SetFloat(std::string_view name, float val) {
        if (auto* a = _anim.TryGet()) a->SetFloat(name, val);
    }
    void SetInt(std::string_view name, int32_t val) {
        if (auto* a = _anim.TryGet()) a->SetInteger(name, val);
    }

protected:
    // Looked up once, so an Animator added later is not picked up.
    void Awake() override { _anim = GetComponent<Engine::Animator>(); }

private:
    // A handle, so the setters notice when the animator has been destroyed.
    Engine::Handle<Engine::Animator> _anim;
};

}  // namespace Vorel::Models
