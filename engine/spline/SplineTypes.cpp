/*
 * Binds each spline component type to the text name it is registered under. The names are separate
 * string literals, so renaming a class leaves its registered name unchanged.
 */
#include "engine/spline/SplineTypes.h"

#include "engine/core/Reflect.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePositioner.h"
#include "engine/spline/SplineRoad.h"
#include "engine/spline/TrackScenery.h"

namespace Engine {

void RegisterSplineTypes() {
    RegisterType<Spline>("Spline");
    RegisterType<SplineFollower>("SplineFollower");
    RegisterType<SplinePositioner>("SplinePositioner");
    RegisterType<SplineRoad>("SplineRoad");
    RegisterType<TrackScenery>("TrackScenery");
}

}  // namespace Engine
