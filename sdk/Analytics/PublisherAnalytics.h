#pragma once
// Stand-in for the publisher's analytics SDK: level progress and custom events,
// each with a level number and an optional parameter set. Events go to
// "publisher.jsonl" once a data folder is set. Every sending call throws an
// SdkError while FailNextCalls is on, as the real SDK may throw.

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/frame/World.h"
#include "sdk/Analytics/EventJournal.h"
#include "sdk/Analytics/PublisherParams.h"

namespace Vorel::Sdk {

class PublisherAnalytics final : public Engine::ISystem {
public:
    explicit PublisherAnalytics(Engine::World& world) : _world(world) {}

    /// The shared instance of the current world.
    static PublisherAnalytics& Instance() { return Engine::World::Current().Get<PublisherAnalytics>(); }

    /// Sends "level_started" for `level`.
    void LevelStarted(int32_t level, const PublisherParams& params = {});
    /// Sends "level_completed" for `level`.
    void LevelCompleted(int32_t level, const PublisherParams& params = {});
    /// Sends "level_failed" for `level`.
    void LevelFailed(int32_t level, const PublisherParams& params = {});
    /// Sends the event `name` for `level`; an empty name throws an SdkError.
    void CustomEvent(std::string_view name, int32_t level, const PublisherParams& params);

    /// While on, every sending call throws an SdkError and sends nothing.
    void FailNextCalls(bool fail) { _failing = fail; }
    /// See EventJournal::SetDataFolder.
    void SetDataFolder(const std::filesystem::path& dataDir) { _journal.SetDataFolder(dataDir); }

    const std::vector<AnalyticsRecord>& Records() const { return _journal.Records(); }
    /// Each event as it is sent (service "publisher").
    Engine::Subject<AnalyticsRecord>& Sent() { return _journal.Sent(); }
    const std::filesystem::path& FilePath() const { return _journal.FilePath(); }

private:
    void Send(std::string_view event, int32_t level, const PublisherParams& params);

    Engine::World& _world;
    bool _failing = false;
    EventJournal _journal{"publisher", "publisher.jsonl"};
};

}  // namespace Vorel::Sdk
