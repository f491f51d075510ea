/*
 * Turns the Spline beside it into a road mesh through RoadBuilder, logging any failure instead of
 * throwing.
 */
#include "engine/spline/SplineRoad.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/spline/Spline.h"

namespace Engine {

void SplineRoad::Fields(FieldList& f) {
    f.Add("Shape", &SplineRoad::Shape);
}

void SplineRoad::Start() { Rebuild(); }

bool SplineRoad::Rebuild() {
    const std::string where = "the road of '" + Owner().Name + "'";
    // The mesh comes back in the local space of the spline's owner, so the filter must share that
    // object.
    auto* spline = GetComponent<Spline>();
    auto* filter = GetComponent<MeshFilter>();
    if (!spline || !filter) {
        Log::Error(where + " needs a Spline and a MeshFilter on its object");
        return false;
    }
    std::string error;
    std::unique_ptr<Mesh> mesh = RoadBuilder::Build(*spline, Shape, error);
    if (!mesh) {
        Log::Error(where + ": " + error);
        return false;
    }
    // Reached only with a finished mesh; a failed rebuild leaves the filter's earlier mesh in
    // place.
    filter->SetSharedMesh(std::shared_ptr<Mesh>(std::move(mesh)));
    return true;
}

}  // namespace Engine
