#pragma once

namespace Engine {

/// Makes Spline, SplineFollower and SplinePositioner creatable by name from templates; safe to call again.
void RegisterSplineTypes();

}  // namespace Engine
