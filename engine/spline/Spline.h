#pragma once
// A path through control points, for the track the runner follows and the
// things placed along it. The points are in the owner's local space; every
// answer is in world space and measured by arc length, so a percent is a share
// of the distance travelled, not of the points passed.
//
// Arc length comes from a table of samples built on first use and again after
// the points, the closed flag or the owner's pose changed. The up vector is the
// world up tilted to stay at right angles to the path, so a climbing bend keeps
// the runner level instead of banking it; where the path runs close to straight
// up or down (a loop), up is carried along from the previous sample instead, and
// it keeps its side, so it never flips.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/spline/SplineCurve.h"
#include "engine/spline/SplineSample.h"

namespace Engine {

class Spline final : public Component {
public:
    static void Fields(FieldList& f);

    /// The control points, owner's local space.
    const std::vector<Vec3>& Points() const { return _points; }
    void SetPoints(std::vector<Vec3> points);
    /// A closed path joins its last point back to its first (with three points or more).
    bool Closed() const { return _closed; }
    void SetClosed(bool closed);
    /// Closed, and with the three distinct points a loop needs; otherwise the path has two ends.
    bool Loops() const;

    /// World length of the path.
    double Length() const;
    /// The point at a share of the length (clamped to 0..1) with its frame. Without
    /// two distinct points: the single point, or the owner's position, in the owner's frame.
    SplineSample Evaluate(double percent) const;
    /// The percent of the path's point nearest to a world point.
    double Project(const Vec3& worldPoint) const;
    /// The percent `distance` world units on from `percent`: clamped to 0..1 on an
    /// open path, wrapped around a closed one.
    double Travel(double percent, double distance) const;
    /// World distance along the path to a percent (clamped to 0..1), and back.
    double PercentToDistance(double percent) const;
    double DistanceToPercent(double distance) const;
    /// Changes whenever the sample table is rebuilt, so placed objects know to move.
    uint64_t Revision() const;

private:
    struct Entry {
        double Distance;  ///< world units from the start
        Vec3 Position;
        Vec3 Up;
        uint32_t Segment;
        float U;
    };

    std::vector<Vec3> PointsCopy() const { return _points; }
    void Invalidate() { ++_version; }
    void EnsureBuilt() const;
    void Rebuild() const;
    void AddEntries(size_t segment) const;
    Vec3 NextUp(const Vec3& forward) const;
    SplineSample Degenerate() const;
    size_t EntryBefore(double distance) const;

    std::vector<Vec3> _points;
    bool _closed = false;
    uint64_t _version = 1;

    // The sample table, a cache of the fields and the owner's pose.
    mutable SplineCurve _curve;
    mutable std::vector<Entry> _entries;
    mutable uint64_t _builtVersion = 0;
    mutable Mat4 _builtPose{0.0f};
    mutable uint64_t _revision = 0;
};

}  // namespace Engine
