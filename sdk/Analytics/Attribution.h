#pragma once
// Stand-in for the attribution SDK: events made from a token and sent. A token
// is 6 lower-case letters or digits; one of another form is refused with an
// error line, as the real SDK drops it. Sending throws an SdkError while
// FailNextCalls is on. Events go to "attribution.jsonl" once a data folder is set.

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/frame/World.h"
#include "sdk/Analytics/AttributionEvent.h"
#include "sdk/Analytics/EventJournal.h"

namespace Vorel::Sdk {

class Attribution final : public Engine::ISystem {
public:
    explicit Attribution(Engine::World& world) : _world(world) {}

    /// The shared instance of the current world.
    static Attribution& Instance() { return Engine::World::Current().Get<Attribution>(); }

    /// True for 6 lower-case letters or digits.
    static bool IsValidToken(std::string_view token);

    /// Sends `event`, named by its token.
    void TrackEvent(const AttributionEvent& event);

    /// While on, TrackEvent throws an SdkError and sends nothing.
    void FailNextCalls(bool fail) { _failing = fail; }
    /// See EventJournal::SetDataFolder.
    void SetDataFolder(const std::filesystem::path& dataDir) { _journal.SetDataFolder(dataDir); }

    const std::vector<AnalyticsRecord>& Records() const { return _journal.Records(); }
    /// Each event as it is sent (service "attribution").
    Engine::Subject<AnalyticsRecord>& Sent() { return _journal.Sent(); }
    const std::filesystem::path& FilePath() const { return _journal.FilePath(); }

private:
    Engine::World& _world;
    bool _failing = false;
    EventJournal _journal{"attribution", "attribution.jsonl"};
};

}  // namespace Vorel::Sdk
