#pragma once
// Stand-in for the publisher's analytics SDK: level progress and custom events,
// each with a level number and an optional parameter set. Events go to
// "publisher.jsonl" once a data folder is set. Every sending call throws an
// SdkError while FailNextCalls is on, as the real SDK may throw.

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/frame/World.h"
#include "sdk/Analytics/AnalyticsSdk.h"
#include "sdk/Analytics/PublisherParams.h"

namespace Vorel::Sdk {

/// Sends as service "publisher" (see AnalyticsSdk).
class PublisherAnalytics final : public AnalyticsSdk {
public:
    explicit PublisherAnalytics(Engine::World& world) : AnalyticsSdk(world, "publisher", "publisher.jsonl") {}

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


private:
    void Send(std::string_view event, int32_t level, const PublisherParams& params);

};

}  // namespace Vorel::Sdk
