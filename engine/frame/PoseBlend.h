#pragma once
// Drawing between fixed steps. The game steps at a fixed rate while a window draws
// at the display's, so a frame drawn at the last step's pose shows things standing
// still on one display frame and leaping two steps on the next: judder. Instead,
// the pose of every active transform is taken just before the last step of a turn,
// those that moved in that step are kept, and each frame draws them the share of
// the way from the pose before the step to the pose after it that the real time
// since says (positions and scales along a line, rotations along the shorter arc).
// The simulation's own poses are put back bit for bit before anything steps again,
// so that it never sees what was drawn and a drawn run is the headless run.

#include <cstddef>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {

class PoseBlend {
public:
    /// Takes the local pose of every transform of an active object of `scene`; call
    /// just before a step.
    void Remember(const Scene& scene);
    /// Keeps of what Remember took the transforms that moved since, whose objects are
    /// still active and under the same parent; call just after the step.
    void Settle();
    /// Forgets every pose taken.
    void Clear();

    /// Puts each transform that moved `share` (0: the pose before the step, 1: after
    /// it) of the way between its two poses. Restore must follow before the next step.
    void Apply(float share);
    /// Puts back the poses the step left, exactly; nothing if Apply was not called.
    void Restore();

    /// How many transforms moved in the step that Settle saw.
    size_t Moved() const { return _moved; }

private:
    struct Entry {
        ObjectId Source;
        Transform* Pose;  ///< valid while Object is alive
        ObjectId Parent;  ///< of the object when its pose was taken
        Transform::LocalPose Before;
        Transform::LocalPose After;
    };
    void Visit(GameObject& object);
    /// Whether `entry`'s object is alive, active and under the parent it had.
    static bool StillThere(const Entry& entry);

    std::vector<Entry> _entries;
    size_t _moved = 0;  ///< Settle keeps the moved ones at the front
    bool _applied = false;
};

}  // namespace Engine
