#pragma once
// The moves the animators show this frame, for the scene renderer to apply to
// what it draws under each animated object (its renderer and its children's).
// Transforms stay as the simulation left them: colliders, triggers and anything
// gameplay reads never see these moves.

#include <span>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace Engine {

class Animator;

class AnimatedLooks {
public:
    /// Reads those of `animators` (the scene's, of active objects) that are enabled and show a move at `worldTime` seconds.
    void Prepare(std::span<const Animator* const> animators, double worldTime);
    /// Whether an animated object at or above `object` moves this frame.
    bool Moves(const GameObject& object) const;
    /// The world matrix `model` of something drawn on `object`, moved by every
    /// animated object at or above it.
    Mat4 Apply(const GameObject& object, const Mat4& model) const;
    /// How many animated objects move this frame.
    size_t Count() const { return _moved.size(); }

private:
    struct Moved {
        const GameObject* Object;
        Mat4 Change;  ///< world to world: into the object's space, the move, and back
    };
    std::vector<Moved> _moved;
};

}  // namespace Engine
