#pragma once
// The play summary: readable lines of how each level goes, written as it goes,
//     Level 1: order PINK Square NECKLACE
//       paint gate: PINK
//       polish gate: +20
//       cut gate: score 0.93
//       accessory gate: NECKLACE (ordered NECKLACE)
//       sale: colour 100/100, cut 90/100, ornament 100/100, total 290
//       claim: 3X -> 870
//       money: 1210
// built from the bus's records and the level's state, as the transcript is.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/frame/World.h"
#include "engine/reactive/Subscription.h"

namespace Vorel::Flow {
class LevelBase;
}
namespace Vorel::Models::Upgrade {
class UpgradeBase;
}

namespace Vorel::App {

class PlaySummary {
public:
    /// Starts listening to the world; lines go to `out` as they happen.
    PlaySummary(std::ostream& out, Engine::World& world);
    ~PlaySummary();
    PlaySummary(const PlaySummary&) = delete;
    PlaySummary& operator=(const PlaySummary&) = delete;

    /// Looks at the live level after a frame: gates the gem entered, carats, money paid.
    void AfterFrame();

private:
    struct Gate {
        Engine::Handle<Models::Upgrade::UpgradeBase> Of;
        bool Armed = true;
        bool Scored = false;  ///< a cut gate that has told its score since the gem entered
    };

    void OnRecord(const std::string& type, const Engine::Json& fields);
    void OnLevel(const std::string& state, int32_t levelNo);
    void WatchLevel(Flow::LevelBase& level);
    void Line(const std::string& text);

    std::ostream& _out;
    Engine::World& _world;
    std::vector<Engine::Subscription> _subscriptions;
    Engine::Handle<Flow::LevelBase> _level;
    std::vector<Gate> _gates;
    int32_t _carat = 0;
    int32_t _lastLevelNo = 0;
    bool _lastFailed = false;
    int32_t _saleTotal = 0;
    bool _moneyDue = false;  ///< a claim was paid; the money line follows once the game has added it
    std::string _ordered;    ///< the accessory of the level's order
    std::string _header;     ///< the level's first line, written when its play starts
};

}  // namespace Vorel::App
