#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

Component::~Component() {
    // The scene took this component off its lists before destroying it; routines are
    // ended by the routine runner, which watches its owners through handles.
}

Transform& Component::GetTransform() const { return _owner->GetTransform(); }

Scene* Component::GetScene() const { return _owner ? _owner->GetScene() : nullptr; }

bool Component::IsActiveAndEnabled() const { return _live; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Scene* scene = GetScene();
    if (!scene || !_awoken || _destroying || !_owner->ActiveInHierarchy()) return;
    if (enabled)
        scene->EnableComponent(*this);
    else
        scene->DisableComponent(*this);
}

void Component::Update() {
    if (Scene* scene = GetScene()) scene->OptOut(*this, &Component::_updateSlot, scene->_updaters);
    _optedOutUpdate = true;
}

void Component::LateUpdate() {
    if (Scene* scene = GetScene()) scene->OptOut(*this, &Component::_lateSlot, scene->_lateUpdaters);
    _optedOutLate = true;
}

void Component::FixedUpdate() {
    if (Scene* scene = GetScene()) scene->OptOut(*this, &Component::_fixedSlot, scene->_fixedUpdaters);
    _optedOutFixed = true;
}

}  // namespace Engine
