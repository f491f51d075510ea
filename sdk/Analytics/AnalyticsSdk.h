#pragma once
// What the three analytics stand-ins share: their journal of sent events (file,
// memory, subscribers) and a switch that makes their sending calls fail.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame/World.h"
#include "sdk/Analytics/EventJournal.h"

namespace Vorel::Sdk {

class AnalyticsSdk : public Engine::ISystem {
public:
    /// While on, every sending call throws an SdkError and sends nothing.
    void FailNextCalls(bool fail) { _failing = fail; }
    /// See EventJournal::SetDataFolder.
    void SetDataFolder(const std::filesystem::path& dataDir) { _journal.SetDataFolder(dataDir); }

    const std::vector<AnalyticsRecord>& Records() const { return _journal.Records(); }
    /// Each event as it is sent.
    Engine::Subject<AnalyticsRecord>& Sent() { return _journal.Sent(); }
    const std::filesystem::path& FilePath() const { return _journal.FilePath(); }

protected:
    AnalyticsSdk(Engine::World& world, std::string service, std::string fileName)
        : _world(world), _journal(std::move(service), std::move(fileName)) {}
    /// Keeps `record` in the journal at the world's current game time.
    void Append(AnalyticsRecord record) { _journal.Append(std::move(record), _world.GetClock().Time); }

    Engine::World& _world;
    bool _failing = false;

private:
    EventJournal _journal;
};

}  // namespace Vorel::Sdk
