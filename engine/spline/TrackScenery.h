#pragma once
// The world around a track, only for looks: calm water far below it, columns
// (some crowned with a crystal) and floating crystals along both sides, and
// floating islands farther out, so that the eye has something to pass and
// speed is felt. Made when it starts, under a child "Scenery" of its object,
// along the Spline on the same object.
//
// Where each prop stands, and its size, turn and colour, come from a hash of
// Seed and the prop's place in the row: the same level always looks the same,
// and the game's random numbers are never drawn. Props of a kind share one mesh
// (the renderer draws a kind in one instanced call); nothing collides with them.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/mesh/Mesh.h"

namespace Engine {

class Spline;

class TrackScenery final : public Component {
public:
    int Seed = 1;              ///< a level's own number: other seeds, other scenery
    float Spacing = 12;        ///< world units along the track between two near props on a side
    float Clearance = 5.5f;    ///< least distance across from the track's centre line to a near prop
    float GroundDepth = 16;    ///< how far the water lies below the track's lowest point
    float IslandSpacing = 36;  ///< world units along the track between two floating islands on a side

    static void Fields(FieldList& f);

    /// Makes the scenery (once); a missing or lengthless spline is logged and leaves none.
    void Start() override;
    /// The objects made: props and the water (for tests and tools).
    int PropCount() const { return _props; }

private:
    struct Kinds;
    struct Row;
    void Build(const Spline& spline);
    void PlaceNear(const Row& row, const Kinds& kinds, GameObject& parent);
    void PlaceIslands(const Row& row, const Kinds& kinds, GameObject& parent);
    void PlaceWater(const Row& row, GameObject& parent);
    GameObject& Prop(GameObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh, const Rgba& color,
                     float glow);

    int _props = 0;
};

}  // namespace Engine
