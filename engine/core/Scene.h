#pragma once
// The live object tree and the lists the frame loop walks. The scene decides
// when each component callback runs; World decides in which order the phases of
// a frame run.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// A new, active, empty object at the top of the scene or under `parent`.
    GameObject& CreateObject(std::string name = "GameObject", GameObject* parent = nullptr);

    /// Copies a template or a live object, with references inside the copy re-targeted
    /// to the copy, at the original's local pose under `parent` (null: the top). If the
    /// copy is active, its creation and enable callbacks run inside this call.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    /// The same, returning the copy's counterpart of `component`.
    template <class T>
    T& Instantiate(const T& component, GameObject* parent = nullptr) {
        const GameObject& owner = component.Owner();
        GameObject& copy = Instantiate(owner, parent);
        return static_cast<T&>(*copy._components[IndexOf(owner, component)]);
    }
    /// Takes a tree built outside the scene (a loaded document) into the scene.
    GameObject& Adopt(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr);
    /// Takes several trees to the top of the scene, all of them before any creation
    /// callback runs, so each creation can find the objects of every tree.
    std::vector<GameObject*> AdoptAll(std::vector<std::unique_ptr<GameObject>> trees);

    /// Destroys at the end of the frame (objects: with everything below them).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Destroys now; the caller must not use the object afterwards.
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }
    /// The first object with this tag that is active in the hierarchy, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    /// A top-level object by name, or a path from it ("Level/Track"), or null.
    GameObject* Find(std::string_view path) const;
    /// The first T in the scene, depth first through the top-level objects in order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& root : _roots)
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (auto& root : _roots) {
            auto part = root->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), part.begin(), part.end());
        }
        return found;
    }

    // ---- frame phases (World runs them) ------------------------------------------
    void RunFixedUpdates();
    /// First-frame callbacks of everything enabled since, then the per-frame steps.
    void RunUpdates();
    void RunLateUpdates();
    /// Removes what Destroy queued, and tidies the per-frame lists.
    void FlushDestroyed();

    /// How many components take part in each per-frame list (for tests of the opt-in).
    size_t UpdateListSize() const;

private:
    friend class GameObject;
    friend class Component;

    static size_t IndexOf(const GameObject& owner, const Component& component);
    void RunStarts();
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void Register(Component& c);
    void Unregister(Component& c);
    void OptOut(Component& c, int Component::*slot, std::vector<Component*>& list);
    std::unique_ptr<GameObject> Detach(GameObject& object);

    std::vector<std::unique_ptr<GameObject>> _roots;
    std::vector<Component*> _updaters;
    std::vector<Component*> _lateUpdaters;
    std::vector<Component*> _fixedUpdaters;
    std::vector<Handle<Component>> _startQueue;
    std::vector<Handle<GameObject>> _destroyObjects;
    std::vector<Handle<Component>> _destroyComponents;
    bool _listsHaveHoles = false;
};

}  // namespace Engine
