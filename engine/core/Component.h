#pragma once
// A piece of behaviour on a scene object. The engine calls the virtual
// callbacks below; each says what it may rely on when it runs.

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace Engine {

class GameObject;
class Transform;
class Scene;
class Collider;
class Routine;
class RoutineHandle;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& Owner() const { return *_owner; }
    Transform& GetTransform() const;
    /// The scene the owner lives in; null while the owner is a template.
    Scene* GetScene() const;
    /// The reflected type this component was created as.
    const TypeInfo& Type() const { return *_type; }

    bool Enabled() const { return _enabled; }
    /// Switches per-frame work (and enable/disable callbacks) on or off. Trigger
    /// callbacks still arrive while disabled.
    void SetEnabled(bool enabled);
    /// Enabled, and the owner is active in the hierarchy of a scene.
    bool IsActiveAndEnabled() const;

    /// Starts a routine owned by this component; its first step runs inside this call.
    RoutineHandle StartRoutine(Routine routine);
    /// Ends every routine of this component without running another step.
    void StopAllRoutines();

    // Lookups on the owner, for brevity in game code.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // ---- callbacks -----------------------------------------------------------
    /// Creation: the owner is active in a scene for the first time. May use its own
    /// object; other objects of the same copy exist with their fields set and
    /// references re-targeted, but may not have run their own creation yet.
    virtual void Awake() {}
    /// The component became enabled and active (after Awake, and on each re-enable).
    virtual void OnEnable() {}
    /// The component stops being enabled and active, including just before destruction.
    virtual void OnDisable() {}
    /// First frame: runs once, before this component's first Update. Everything that
    /// was created with it (the whole level) has run Awake.
    virtual void Start() {}
    /// Per-frame step. Per-frame work is opt-in: the default body takes the component
    /// off the per-frame list, so one that does not override it costs nothing each frame.
    virtual void Update();
    /// Per-frame step after tweens ran; opt-in like Update.
    virtual void LateUpdate();
    /// Fixed-step work before physics; opt-in like Update.
    virtual void FixedUpdate();
    /// Destruction: the last callback. Other objects being destroyed in the same call
    /// still exist, but may already have seen their own OnDestroy.
    virtual void OnDestroy() {}
    /// A trigger contact of a collider on this object began or ended (also while disabled).
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

private:
    friend class GameObject;
    friend class Scene;
    friend std::unique_ptr<GameObject> CloneTree(const GameObject& original);

    GameObject* _owner = nullptr;
    const TypeInfo* _type = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;       ///< enabled and active: OnEnable has run, OnDisable has not
    bool _destroying = false;
    int _updateSlot = -1;
    int _lateSlot = -1;
    int _fixedSlot = -1;
    bool _optedOutUpdate = false;
    bool _optedOutLate = false;
    bool _optedOutFixed = false;
};

}  // namespace Engine
