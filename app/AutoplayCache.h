#pragma once
// What the autoplay bot remembers from frame to frame of one run, so that it need
// not search the whole track or the whole level again each frame. Each bot owns
// one: two bots, or two runs in one process, share nothing of it.

#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Spline;
}

namespace Vorel::App {

class AutoplayCache {
public:
    /// The percent of `track` nearest to `world`, as Spline::Project gives it; kept
    /// until the track changes (another track, or the same one rebuilt).
    double TrackPercent(const Engine::Spline& track, const Engine::Vec3& world);

    /// The live components of type T under `level` (the inactive ones too when
    /// asked). They are found when a level is first asked about: a level's gates and
    /// pickups are laid out when it is made, and those that go read null through
    /// their handles and drop out.
    template <class T>
    std::vector<T*> InLevel(const Engine::GameObject& level, bool includeInactive = false) {
        std::vector<T*> live;
        for (auto& handle : Found<T>(level))
            if (auto* c = static_cast<T*>(handle.TryGet()); c && (includeInactive || c->Owner().ActiveInHierarchy()))
                live.push_back(c);
        return live;
    }

private:
    struct PointKey {
        float X, Y, Z;
        bool operator==(const PointKey&) const = default;
    };
    struct PointHash {
        size_t operator()(const PointKey& k) const;
    };
    using PieceList = std::vector<Engine::Handle<Engine::Component>>;

    template <class T>
    const PieceList& Found(const Engine::GameObject& level) {
        if (_level != level.Id()) {
            // By the level's identity, not its address: a retried level may reuse the memory.
            _level = level.Id();
            _pieces.clear();
        }
        auto [it, fresh] = _pieces.try_emplace(std::type_index(typeid(T)));
        if (fresh)
            for (T* c : level.GetComponentsInChildren<T>(true)) it->second.emplace_back(c);
        return it->second;
    }

    Engine::ObjectId _track{};
    uint64_t _trackRevision = 0;
    std::unordered_map<PointKey, double, PointHash> _percents;
    Engine::ObjectId _level{};
    std::unordered_map<std::type_index, PieceList> _pieces;
};

}  // namespace Vorel::App
