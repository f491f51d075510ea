#pragma once
// The road under a track: when it starts, it lays a road mesh (RoadBuilder) along
// the Spline on its own object and hands it to the MeshFilter there, which a
// Renderer with the road material draws. Only for looks: nothing collides with
// it, and headless runs build it too (it is cheap) so that a drawn run and a
// headless one hold the same scene.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/spline/RoadBuilder.h"

namespace Engine {

class SplineRoad final : public Component {
public:
    RoadShape Shape;  ///< the cross-section and the markings

    static void Fields(FieldList& f);

    /// Builds the road into this object's MeshFilter; a missing spline or filter, or
    /// a path no road can be laid on, is logged as an error and leaves no road.
    void Start() override;
    /// Builds (again) now, as Start does; true when a road was laid.
    bool Rebuild();
};

}  // namespace Engine
