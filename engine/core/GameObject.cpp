/*
 * Keeps the object tree consistent while objects gain components, switch on or off and move
 * between parents. Each object caches whether it is active in the hierarchy; changes refresh that
 * cache from the top down and then hand over to the scene, which runs the callbacks. In a
 * template, which has no scene, only the data changes.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Scene.h"

namespace Engine {

GameObject::GameObject(std::string name) : Name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components, so that no component outlives the object it
    // sits on and no handle to a child reads alive while its parent is half gone.
    _children.clear();
    _components.clear();
}

// On an inactive object or in a template the component is only stored; its Awake runs later, when
// the scene activates the object.
void GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    component->_owner = this;
    component->_type = &type;
    Component& c = *component;
    _components.push_back(std::move(component));
    if (_scene && _activeInHierarchy && !_destroying) {
        // Set before the call, so that an Awake which toggles its object does not get a second
        // Awake through Scene::Activate.
        c._awoken = true;
        Handle<Component> alive(&c);
        c.Awake();
        // Awake may have destroyed the component, or the whole object with it, so the handle is
        // tested before any member is read.
        if (alive && c._enabled && _activeInHierarchy) _scene->EnableComponent(c);
    }
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    // The kind check is what makes the static_cast below valid.
    if (type.Kind != TypeKind::Component || !type.Create)
        throw std::logic_error(type.Name + " is not a component type that can be created");
    std::unique_ptr<Object> object = type.Create();
    std::unique_ptr<Component> component(static_cast<Component*>(object.release()));
    Component& ref = *component;
    Attach(std::move(component), type);
    return ref;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool was = _activeInHierarchy;
    _activeSelf = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent the own flag flips but the cached state stays false, so no
    // callbacks are due.
    if (!_scene || was == _activeInHierarchy || _destroying) return;
    if (_activeInHierarchy)
        _scene->Activate(*this);
    else
        _scene->Deactivate(*this);
}

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so the parent must be refreshed first; the recursion keeps
    // that order. A child switched off itself stays off when its parent comes on.
    _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    for (auto& child : _children) child->RefreshActiveInHierarchy();
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    // An object counts as its own descendant here, so this also rejects moving it under itself.
    if (parent && parent->IsDescendantOf(*this))
        throw std::logic_error("cannot move " + Path() + " under its own descendant " + parent->Path());
    if (parent && parent->_scene != _scene)
        throw std::logic_error("cannot move " + Path() + " under an object of another scene or template");

    // The world pose depends on the parent, so it is read before the links change.
    Vec3 position = _transform.Position();
    Quat rotation = _transform.Rotation();
    Vec3 scale = _transform.LossyScale();

    if (!_parent && !_scene) throw std::logic_error("a template's root cannot be moved with SetParent");
    auto& from = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Holds the object while it is in neither list; erasing its entry first would destroy it.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    _parent = parent;
    (parent ? parent->_children : _scene->_roots).push_back(std::move(self));
    _transform.MarkDirty();

    if (keepWorldPose) {
        _transform.SetPosition(position);
        _transform.SetRotation(rotation);
        // A world scale of 6 under a parent scaled by 2 gives a local scale of 3.
        Vec3 parentScale = parent ? parent->_transform.LossyScale() : Vec3(1);
        _transform.SetLocalScale(scale / parentScale);
    }

    // Callbacks come last, so they see the new parent and the final pose.
    bool was = _activeInHierarchy;
    RefreshActiveInHierarchy();
    if (_scene && was != _activeInHierarchy && !_destroying) {
        if (_activeInHierarchy)
            _scene->Activate(*this);
        else
            _scene->Deactivate(*this);
    }
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
    if (_scene) return _scene->Adopt(std::move(child), this);
    GameObject& ref = *child;
    ref._parent = this;
    _children.push_back(std::move(child));
    ref._transform.MarkDirty();
    ref.RefreshActiveInHierarchy();
    return ref;
}

int GameObject::SiblingIndex() const {
    // A template's root has no siblings; it searches its own children, does not find itself and
    // gets 0.
    const auto& siblings = _parent ? _parent->_children : _scene ? _scene->_roots : _children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!_parent && !_scene) return;
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    int from = SiblingIndex();
    // The index is the final position: moving A to 2 in A, B, C, D leaves B, C, D after the erase,
    // then B, C, A, D.
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        // The first child of that name is taken with no backtracking, so a later namesake is not
        // searched. An empty path yields this object itself.
        const GameObject* next = nullptr;
        for (auto& child : at->_children)
            if (child->Name == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    return _parent ? _parent->Path() + "/" + Name : Name;
}

}  // namespace Engine
