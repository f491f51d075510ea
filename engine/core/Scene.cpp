/*
 * Owns the root objects and drives their components from creation to destruction. An adopted tree
 * is linked first and then activated, which runs Awake and OnEnable and queues the component for
 * Start; only after Start does it enter the per-frame lists. Leaving a list only nulls the entry,
 * so a walk in progress stays valid, and FlushDestroyed later removes the holes and carries out
 * queued destruction. Callbacks can change the tree at any point, so the code works from handles
 * and checks state again after each call.
 */
#include "engine/core/Scene.h"

#include "engine/core/Clone.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace Engine {
namespace {

/// Every component of the subtree whose objects are active in the hierarchy, in
/// depth-first order. Taken as handles before any callback runs, since callbacks
/// may add, remove or destroy objects of the same tree.
void CollectActive(GameObject& object, std::vector<Handle<Component>>& out) {
    if (!object.ActiveInHierarchy()) return;
    for (auto& c : object.Components()) out.emplace_back(c.get());
    for (auto& child : object.Children()) CollectActive(*child, out);
}

// Ignores the active flags, because Deactivate runs after they have been cleared and destruction
// must reach inactive objects too.
void CollectAll(GameObject& object, std::vector<Handle<Component>>& out) {
    for (auto& c : object.Components()) out.emplace_back(c.get());
    for (auto& child : object.Children()) CollectAll(*child, out);
}

}  // namespace

// Roots go one at a time through the normal destruction path, so callbacks still find a working
// scene, and roots they add are destroyed as well.
Scene::~Scene() {
    while (!_roots.empty()) DestroyImmediate(*_roots.back());
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    return Adopt(std::move(object), parent);
}

std::vector<GameObject*> Scene::AdoptAll(std::vector<std::unique_ptr<GameObject>> trees) {
    std::vector<GameObject*> roots;
    // All trees are linked before any is activated, so an Awake in the first tree can already find
    // objects of the last.
    for (auto& tree : trees) {
        GameObject& ref = *tree;
        ref._parent = nullptr;
        ref.SetSceneRecursive(this);
        _roots.push_back(std::move(tree));
        ref._transform.MarkDirty();
        ref.RefreshActiveInHierarchy();
        roots.push_back(&ref);
    }
    // An Awake in one tree may destroy another root, so the second loop goes through handles.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& handle : handles)
        if (GameObject* root = handle.TryGet(); root && root->ActiveInHierarchy()) Activate(*root);
    return roots;
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
    // Checked before anything is linked, so a refusal leaves the scene unchanged.
    if (parent && parent->GetScene() != this)
        throw std::logic_error("cannot add " + tree->Name + " under an object of another scene");
    GameObject& ref = *tree;
    ref._parent = parent;
    ref.SetSceneRecursive(this);
    (parent ? parent->_children : _roots).push_back(std::move(tree));
    ref._transform.MarkDirty();
    // Activate collects by the cached flag, so the refresh has to come first.
    ref.RefreshActiveInHierarchy();
    if (ref.ActiveInHierarchy()) Activate(ref);
    return ref;
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
    return Adopt(CloneTree(original), parent);
}

size_t Scene::IndexOf(const GameObject& owner, const Component& component) {
    for (size_t i = 0; i < owner._components.size(); ++i)
        if (owner._components[i].get() == &component) return i;
    throw std::logic_error("component is not on its owner");
}

// ---- activation -----------------------------------------------------------------

void Scene::Activate(GameObject& object) {
    std::vector<Handle<Component>> components;
    CollectActive(object, components);
    for (auto& handle : components) {
        Component* c = handle.TryGet();
        // Checked per component, since a callback earlier in the loop may have destroyed it or
        // switched its object off.
        if (!c || c->_destroying || !c->_owner->ActiveInHierarchy()) continue;
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
            if (!handle) continue;
        }
        // Awake may have disabled the component or its object, or a nested activation may already
        // have enabled it.
        if (c->_enabled && !c->_live && c->_owner->ActiveInHierarchy()) EnableComponent(*c);
    }
}

void Scene::Deactivate(GameObject& object) {
    std::vector<Handle<Component>> components;
    CollectAll(object, components);
    for (auto& handle : components) {
        Component* c = handle.TryGet();
        // An OnDisable earlier in the loop may have switched the object on again; its components
        // then stay live.
        if (c && c->_live && !c->_owner->ActiveInHierarchy()) DisableComponent(*c);
    }
}

void Scene::EnableComponent(Component& c) {
    if (c._live) return;
    // Set before OnEnable, so that a component disabling itself there gets its OnDisable; the
    // check after the call then stops it from being queued.
    c._live = true;
    Handle<Component> alive(&c);
    c.OnEnable();
    if (!alive || !c._live) return;
    // A component enabled again after its Start returns to the lists directly; others wait in the
    // queue, so no Update comes before Start.
    if (c._started)
        Register(c);
    else
        _startQueue.emplace_back(&c);
}

void Scene::DisableComponent(Component& c) {
    if (!c._live) return;
    // Cleared first, so a nested disable from within OnDisable returns at once.
    c._live = false;
    Unregister(c);
    c.OnDisable();
}

void Scene::Register(Component& c) {
    // A slot of 0 or more means already listed, which keeps a component from being called twice
    // per frame. Once the default callback body has opted it out, the flag keeps it off this list
    // for good.
    if (!c._optedOutUpdate && c._updateSlot < 0) {
        c._updateSlot = static_cast<int>(_updaters.size());
        _updaters.push_back(&c);
    }
    if (!c._optedOutLate && c._lateSlot < 0) {
        c._lateSlot = static_cast<int>(_lateUpdaters.size());
        _lateUpdaters.push_back(&c);
    }
    if (!c._optedOutFixed && c._fixedSlot < 0) {
        c._fixedSlot = static_cast<int>(_fixedUpdaters.size());
        _fixedUpdaters.push_back(&c);
    }
}

void Scene::Unregister(Component& c) {
    OptOut(c, &Component::_updateSlot, _updaters);
    OptOut(c, &Component::_lateSlot, _lateUpdaters);
    OptOut(c, &Component::_fixedSlot, _fixedUpdaters);
}

void Scene::OptOut(Component& c, int Component::*slot, std::vector<Component*>& list) {
    int index = c.*slot;
    if (index < 0) return;
    // Erasing would shift the later entries and break their stored slots. When B leaves A, B, C,
    // the list reads A, null, C and C keeps slot 2.
    list[static_cast<size_t>(index)] = nullptr;
    c.*slot = -1;
    _listsHaveHoles = true;
}

// ---- frame phases -----------------------------------------------------------------

void Scene::RunStarts() {
    // Objects created by a Start also start this frame, before anyone's Update.
    while (!_startQueue.empty()) {
        // Swapped out because a Start may add to the queue while this batch is being walked; the
        // outer loop picks up the additions.
        std::vector<Handle<Component>> queue;
        queue.swap(_startQueue);
        for (auto& handle : queue) {
            Component* c = handle.TryGet();
            // Disabling and re-enabling before the first frame queues a component twice; the
            // started flag drops the second entry. One that is disabled now is dropped and queued
            // again when enabled.
            if (!c || c->_started || !c->_live) continue;
            // Set before the call, so that a component toggled inside its own Start is registered
            // rather than queued again.
            c->_started = true;
            c->Start();
            if (handle && c->_live) Register(*c);
        }
    }
}

namespace {
// Calls one callback on each entry present when the walk began; entries that
// leave the list during the walk are null and skipped, entries added wait for
// the next frame.
template <class Fn>
void Walk(std::vector<Component*>& list, Fn&& call) {
    size_t count = list.size();
    // Goes by index because a callback may append and make the vector reallocate, which would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i)
        if (Component* c = list[i]) call(*c);
}
}  // namespace

// Starts are not run here, so a new component gets its first FixedUpdate only after a RunUpdates
// has started it.
void Scene::RunFixedUpdates() {
    Walk(_fixedUpdaters, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdates() {
    // Run before the walk takes its count, so components started now also get their Update in this
    // frame.
    RunStarts();
    Walk(_updaters, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdates() {
    Walk(_lateUpdaters, [](Component& c) { c.LateUpdate(); });
}

size_t Scene::UpdateListSize() const {
    // Holes are not counted, so the result is right before compaction too.
    return static_cast<size_t>(std::count_if(_updaters.begin(), _updaters.end(), [](auto* c) { return c; }));
}

// ---- destruction ------------------------------------------------------------------

void Scene::Destroy(GameObject& object) { _destroyObjects.emplace_back(&object); }

// Nothing is destroyed until FlushDestroyed. Queueing the same component twice is harmless, as the
// second handle reads null by then.
void Scene::Destroy(Component& component) { _destroyComponents.emplace_back(&component); }

// Hands ownership to the caller, who destroys the tree by dropping the result. Null if the object
// is not in the list where its parent link says it should be.
std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    auto& siblings = object._parent ? object._parent->_children : _roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void Scene::DestroyImmediate(GameObject& object) {
    if (object._destroying) return;
    std::vector<Handle<Component>> components;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o._destroying = true;
        for (auto& child : o._children) mark(*child);
    };
    // The whole subtree is marked before any callback, so a nested destroy of one of its objects
    // returns at once and SetActive on them runs no callbacks.
    mark(object);
    CollectAll(object, components);
    for (auto& handle : components)
        if (Component* c = handle.TryGet()) c->_destroying = true;
    // Every OnDisable in the subtree runs before the first OnDestroy. Components that never had
    // Awake get neither.
    for (auto& handle : components)
        if (Component* c = handle.TryGet(); c && c->_live) DisableComponent(*c);
    for (auto& handle : components)
        if (Component* c = handle.TryGet(); c && c->_awoken) c->OnDestroy();
    // Unlinked before it is freed, so the destructors run on a tree the scene no longer lists.
    std::unique_ptr<GameObject> owned = Detach(object);
    owned.reset();
}

void Scene::DestroyImmediate(Component& component) {
    if (component._destroying) return;
    component._destroying = true;
    Handle<Component> alive(&component);
    if (component._live) DisableComponent(component);
    if (alive && component._awoken) component.OnDestroy();
    if (!alive) return;
    auto& list = component._owner->_components;
    // Searched only now, because the callbacks may have added or removed components on the same
    // owner.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void Scene::FlushDestroyed() {
    // Destruction callbacks may destroy more; keep going until nothing is queued.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        std::vector<Handle<Component>> components;
        // The batch is swapped out so that callbacks can queue more without disturbing the loop;
        // the next round handles those.
        components.swap(_destroyComponents);
        for (auto& handle : components)
            if (Component* c = handle.TryGet()) DestroyImmediate(*c);
        std::vector<Handle<GameObject>> objects;
        objects.swap(_destroyObjects);
        for (auto& handle : objects)
            if (GameObject* o = handle.TryGet()) DestroyImmediate(*o);
    }
    if (!_listsHaveHoles) return;
    auto compact = [](std::vector<Component*>& list, int Component::*slot) {
        // A, null, C becomes A, C, and the slot of C drops from 2 to 1. This must not happen
        // during a Walk, which relies on the length it read at the start.
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->*slot = static_cast<int>(i);
    };
    compact(_updaters, &Component::_updateSlot);
    compact(_lateUpdaters, &Component::_lateSlot);
    compact(_fixedUpdaters, &Component::_fixedSlot);
    _listsHaveHoles = false;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    std::function<GameObject*(GameObject&)> search = [&](GameObject& o) -> GameObject* {
        // An inactive object hides everything below it from the search.
        if (!o.ActiveInHierarchy()) return nullptr;
        if (o.Tag == tag) return &o;
        for (auto& child : o.Children())
            if (auto* found = search(*child)) return found;
        return nullptr;
    };
    for (auto& root : _roots)
        if (auto* found = search(*root)) return found;
    return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
    // The first root with the matching name decides: if the rest of the path fails there, a later
    // root of the same name is not tried. Inactive objects are found too.
    size_t slash = path.find('/');
    std::string_view top = path.substr(0, slash);
    for (auto& root : _roots)
        if (root->Name == top)
            return slash == std::string_view::npos ? root.get() : root->FindChild(path.substr(slash + 1));
    return nullptr;
}

}  // namespace Engine
