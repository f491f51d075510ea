/*
 * Turns control points into a world-space curve plus a table of samples with running distances, so
 * that the path can be addressed by percent of its length. The setters only invalidate; the next
 * read rebuilds curve and table through EnsureBuilt, directly or by way of Length. Evaluate and
 * Project then search the table, and private helpers such as EntryBefore rely on it being built
 * already. The up directions are computed in path order, each from the one before, so the table
 * has to be filled from start to end.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

constexpr int c_minSamplesPerSegment = 32;
constexpr int c_maxSamplesPerSegment = 1024;
constexpr float c_samplesPerUnit = 2;  ///< long straights get more samples, so percents stay even
// Where the path is this close to vertical (sine of its angle to world up), the
// tilted world up is ill-defined and up is carried along instead; between the two
// bounds the two blend, so the frame turns smoothly from one rule to the other.
constexpr float c_carryBelow = 0.1f;
constexpr float c_levelAbove = 0.3f;

const Vec3 c_worldUp{0, 1, 0};

// Removes the part of v along unitAxis, which must have length 1; the result is not normalized.
Vec3 Orthogonal(const Vec3& v, const Vec3& unitAxis) { return v - glm::dot(v, unitAxis) * unitAxis; }

float SmoothStep(float from, float to, float x) {
    float t = Clamp01((x - from) / (to - from));
    return t * t * (3 - 2 * t);
}

}  // namespace

void Spline::Fields(FieldList& f) {
    f.Add("Points", &Spline::PointsCopy, &Spline::SetPoints);
    f.Add("Closed", &Spline::Closed, &Spline::SetClosed);
}

void Spline::SetPoints(std::vector<Vec3> points) {
    _points = std::move(points);
    Invalidate();
}

void Spline::SetClosed(bool closed) {
    _closed = closed;
    Invalidate();
}

// In world units, so the transform's scale counts; 0 for a path without segments.
double Spline::Length() const {
    EnsureBuilt();
    return _entries.empty() ? 0.0 : _entries.back().Distance;
}

bool Spline::Loops() const {
    EnsureBuilt();
    return _curve.Closed();
}

// Builds first, so pending changes are already counted in the number returned.
uint64_t Spline::Revision() const {
    EnsureBuilt();
    return _revision;
}

// The pose is compared as well as the version, because the table holds world positions and goes
// stale when the object moves.
void Spline::EnsureBuilt() const {
    if (_builtVersion == _version && GetTransform().LocalToWorld() == _builtPose) return;
    Rebuild();
}

void Spline::Rebuild() const {
    const Transform& transform = GetTransform();
    std::vector<Vec3> world;
    world.reserve(_points.size());
    for (const Vec3& p : _points) world.push_back(transform.TransformPoint(p));
    _curve.Build(world, _closed);

    _entries.clear();
    for (size_t s = 0; s < _curve.SegmentCount(); ++s) AddEntries(s);
    _builtVersion = _version;
    _builtPose = transform.LocalToWorld();
    ++_revision;
}

void Spline::AddEntries(size_t segment) const {
    const auto& points = _curve.Points();
    const float chord = glm::length(points[(segment + 1) % points.size()] - points[segment]);
    // A chord of 5 units asks for 10 samples and gets 32; one of 40 gets 80; beyond 512 units the
    // count stays at 1024.
    const int count = std::clamp(static_cast<int>(std::ceil(chord * c_samplesPerUnit)), c_minSamplesPerSegment,
                                 c_maxSamplesPerSegment);
    // Each segment adds its start and inner samples; the last one also its end.
    const bool last = segment + 1 == _curve.SegmentCount();
    for (int k = 0; k <= count; ++k) {
        // The next segment's first sample is this same point, so adding it here would double it.
        if (k == count && !last) break;
        const float u = static_cast<float>(k) / static_cast<float>(count);
        Vec3 position, derivative;
        _curve.Evaluate(segment, u, position, derivative);
        // Where the derivative vanishes it gives no direction, so the step from the previous
        // sample is used instead.
        Vec3 forward = glm::length(derivative) > 1e-6f || _entries.empty()
                           ? derivative
                           : position - _entries.back().Position;
        forward = glm::normalize(forward);
        // Sums the straight steps between samples, so the length comes out slightly short on
        // bends.
        const double distance =
            _entries.empty() ? 0.0 : _entries.back().Distance + glm::length(position - _entries.back().Position);
        _entries.push_back({distance, position, NextUp(forward), static_cast<uint32_t>(segment), u});
    }
}

// Picks the up direction for the next sample from world up and the previous sample's up. Expects a
// unit forward, since levelness is then the sine of the angle between the path and world up.
Vec3 Spline::NextUp(const Vec3& forward) const {
    Vec3 level = Orthogonal(c_worldUp, forward);
    const float levelness = glm::length(level);
    if (_entries.empty()) {
        // A path that starts straight up is taken as climbing a wall met while heading +Z.
        if (levelness > 1e-4f) return level / levelness;
        return glm::normalize(Orthogonal(Vec3(0, 0, -1), forward));
    }
    const Vec3 carried = glm::normalize(Orthogonal(_entries.back().Up, forward));
    // Leaves before the division below, which would blow up on a vertical path.
    if (levelness < 1e-6f) return carried;
    level /= levelness;
    // Upside down at the top of a loop is the continuous answer; world up there would flip.
    if (glm::dot(level, carried) < 0) level = -level;
    // At a levelness of 0.2 the weight is 0.5, an even blend; up to 0.1 only the carried up
    // counts, and from 0.3 on only the level one.
    const float w = SmoothStep(c_carryBelow, c_levelAbove, levelness);
    return glm::normalize(Orthogonal(carried * (1 - w) + level * w, forward));
}

size_t Spline::EntryBefore(double distance) const {
    auto it = std::upper_bound(_entries.begin(), _entries.end(), distance,
                               [](double d, const Entry& e) { return d < e.Distance; });
    const size_t after = static_cast<size_t>(it - _entries.begin());
    // Keeps both the entry and its successor in range: at the full length the search ends past the
    // table and steps back to the last pair. Needs at least two entries, which a single segment
    // already provides.
    return std::clamp<size_t>(after == 0 ? 0 : after - 1, 0, _entries.size() - 2);
}

// Goes from percent to distance to a pair of entries, then to a curve parameter between them. With
// a length of 10, percent 0.25 means distance 2.5; between entries at 2.4 and 2.6 that gives f =
// 0.5. Equal percent steps thus cover nearly equal distances, even where the curve parameter runs
// unevenly.
SplineSample Spline::Evaluate(double percent) const {
    EnsureBuilt();
    if (_curve.SegmentCount() == 0) return Degenerate();
    const double p = std::clamp(percent, 0.0, 1.0);
    const double distance = p * _entries.back().Distance;
    const size_t i = EntryBefore(distance);
    const Entry& a = _entries[i];
    const Entry& b = _entries[i + 1];
    const double span = b.Distance - a.Distance;
    const float f = span > 0 ? static_cast<float>((distance - a.Distance) / span) : 0.0f;
    // An entry of the next segment has U = 0 there, which is the end of this segment, so 1 takes
    // its place.
    const float endU = b.Segment == a.Segment ? b.U : 1.0f;

    SplineSample sample;
    Vec3 derivative;
    _curve.Evaluate(a.Segment, a.U + (endU - a.U) * f, sample.Position, derivative);
    sample.Forward = glm::length(derivative) > 1e-6f ? glm::normalize(derivative) : glm::normalize(b.Position - a.Position);
    // A blend of two ups need not be perpendicular to the exact forward, so it is straightened
    // again.
    sample.Up = glm::normalize(Orthogonal(a.Up + (b.Up - a.Up) * f, sample.Forward));
    // The order of the operands matters: up +Y and forward +Z give right +X.
    sample.Right = glm::cross(sample.Up, sample.Forward);
    sample.Percent = p;
    return sample;
}

// Stands in when there is no segment to follow: the single point, or the object's position without
// points, with the object's own axes.
SplineSample Spline::Degenerate() const {
    const Transform& transform = GetTransform();
    SplineSample sample;
    sample.Position = _curve.Points().empty() ? transform.Position() : _curve.Points().front();
    sample.Forward = transform.Forward();
    sample.Up = transform.Up();
    sample.Right = transform.Right();
    return sample;
}

// Finds the nearest place on the straight steps between samples rather than on the curve itself.
// Of equally near places the first one along the path wins.
double Spline::Project(const Vec3& worldPoint) const {
    const double length = Length();
    if (length <= 0) return 0;
    double bestDistance = 0;
    float bestSquared = INFINITY;
    for (size_t i = 0; i + 1 < _entries.size(); ++i) {
        const Entry& a = _entries[i];
        const Entry& b = _entries[i + 1];
        const Vec3 ab = b.Position - a.Position;
        const float lengthSquared = glm::dot(ab, ab);
        const float s = lengthSquared > 0 ? Clamp01(glm::dot(worldPoint - a.Position, ab) / lengthSquared) : 0.0f;
        const Vec3 nearest = a.Position + ab * s;
        const float squared = glm::dot(worldPoint - nearest, worldPoint - nearest);
        if (squared < bestSquared) {
            bestSquared = squared;
            bestDistance = a.Distance + (b.Distance - a.Distance) * s;
        }
    }
    return std::clamp(bestDistance / length, 0.0, 1.0);
}

// Closed paths wrap and open ones stop at their ends. On a closed path of length 10, going 3 on
// from 0.9 gives 0.2, and going 3 back from 0.1 gives 0.8.
double Spline::Travel(double percent, double distance) const {
    const double length = Length();
    if (length <= 0) return std::clamp(percent, 0.0, 1.0);
    const double moved = percent + distance / length;
    if (!_curve.Closed()) return std::clamp(moved, 0.0, 1.0);
    // Rounding down also brings negative values into range; landing exactly on 1 gives 0, the same
    // point of the loop.
    const double wrapped = moved - std::floor(moved);
    return wrapped;
}

double Spline::PercentToDistance(double percent) const { return std::clamp(percent, 0.0, 1.0) * Length(); }

double Spline::DistanceToPercent(double distance) const {
    const double length = Length();
    // A path without length maps every distance to 0 instead of dividing by zero.
    return length > 0 ? std::clamp(distance / length, 0.0, 1.0) : 0.0;
}

}  // namespace Engine
