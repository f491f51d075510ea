#include "app/AutoplayCache.h"

#include "engine/core/BitCast.h"
#include "engine/spline/Spline.h"

namespace Vorel::App {
namespace {

/// Enough for every still point of a level; past it the answers start over rather than grow.
constexpr size_t c_maxPercents = 4096;

}  // namespace

size_t AutoplayCache::PointHash::operator()(const PointKey& k) const {
    const auto bits = [](float f) { return static_cast<size_t>(Engine::BitCast<uint32_t>(f)); };
    return bits(k.X) * 73856093u ^ bits(k.Y) * 19349663u ^ bits(k.Z) * 83492791u;
}

double AutoplayCache::TrackPercent(const Engine::Spline& track, const Engine::Vec3& world) {
    // By the track's identity, not its address: a retried level's track may reuse the memory.
    if (_track != track.Id() || _trackRevision != track.Revision() || _percents.size() > c_maxPercents) {
        _percents.clear();
        _track = track.Id();
        _trackRevision = track.Revision();
    }
    const PointKey key{world.x, world.y, world.z};
    if (auto found = _percents.find(key); found != _percents.end()) return found->second;
    const double percent = track.Project(world);
    _percents.emplace(key, percent);
    return percent;
}

}  // namespace Vorel::App
