#pragma once
// The smooth curve through a list of points: centripetal Catmull-Rom, which
// passes through every point and, unlike the uniform kind, never loops or cusps
// between points that are unevenly spaced (tracks mix long straights and tight
// bends). Parametrised per segment by u in 0..1; arc length is the caller's job.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class SplineCurve {
public:
    /// Rebuilds the segments through `points`; a point equal to its neighbour counts
    /// once. `closed` joins the last point back to the first (three points at least).
    void Build(const std::vector<Vec3>& points, bool closed);

    /// Segments between consecutive points: points - 1 when open, points when closed.
    size_t SegmentCount() const { return _segments.size(); }
    /// The distinct points the curve passes through.
    const std::vector<Vec3>& Points() const { return _points; }
    bool Closed() const { return _closed; }

    /// Position at `u` (0..1) of a segment, and its derivative with respect to u.
    void Evaluate(size_t segment, float u, Vec3& position, Vec3& derivative) const;

private:
    struct Segment {
        Vec3 P[4];   ///< the point before, the two ends, the point after
        float T[4];  ///< their knots: sqrt of the distance between neighbours, summed
    };

    void AddSegment(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);

    std::vector<Vec3> _points;
    std::vector<Segment> _segments;
    bool _closed = false;
};

}  // namespace Engine
