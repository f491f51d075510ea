#pragma once
// What the scene renderer reads of a scene, gathered in one walk a frame: the
// renderers (each with its object's mesh filter), blob shadows, animators, 3D
// texts, particle systems and the first camera brain, each list in the order a
// FindObjectsOfType of its kind would give. A component's kind is told once per
// dynamic type and remembered by the address of its type's info, so that the
// walk does not compare type names for every component of every frame.

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"

namespace Engine {

class Animator;
class BlobShadow;
class CameraBrain;
class MeshFilter;
class ParticleSystem;
class Renderer;
class Text3D;

class SceneWalk {
public:
    /// A renderer and the first mesh filter of its object (null if none).
    struct Drawn {
        Renderer* Source;
        MeshFilter* Filter;
    };

    /// Gathers the components of the scene's active objects; the lists of the previous walk are replaced.
    void Gather(const Scene& scene);

    /// The renderers of active objects, enabled or not.
    const std::vector<Drawn>& Renderers() const { return _renderers; }
    /// The blob shadows of active objects, enabled or not.
    const std::vector<BlobShadow*>& Shadows() const { return _shadows; }
    /// The animators of active objects, enabled or not.
    const std::vector<const Animator*>& Animators() const { return _animators; }
    /// The 3D texts of active objects, enabled or not.
    const std::vector<const Text3D*>& Texts() const { return _texts; }
    /// The particle systems of active objects, enabled or not.
    const std::vector<const ParticleSystem*>& ParticleSystems() const { return _systems; }
    /// The first camera brain of an active object, enabled or not, or null.
    CameraBrain* Brain() const { return _brain; }

private:
    enum Kind : uint8_t {
        c_none = 0,
        c_renderer = 1,
        c_filter = 2,
        c_shadow = 4,
        c_animator = 8,
        c_text = 16,
        c_system = 32,
        c_brain = 64,
    };
    uint8_t KindOf(Component& component);
    static uint8_t TellKind(Component& component);
    void Remember(const std::type_info* type, uint8_t kind);
    void Visit(const GameObject& object);

    /// Open addressing on the type's address, a power of two long and at most half full.
    std::vector<std::pair<const std::type_info*, uint8_t>> _kinds = std::vector<std::pair<const std::type_info*, uint8_t>>(64);
    size_t _kindCount = 0;
    std::vector<Drawn> _renderers;
    std::vector<BlobShadow*> _shadows;
    std::vector<const Animator*> _animators;
    std::vector<const Text3D*> _texts;
    std::vector<const ParticleSystem*> _systems;
    CameraBrain* _brain = nullptr;
};

}  // namespace Engine
