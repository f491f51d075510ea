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
#include "sdk/Analytics/AnalyticsSdk.h"

namespace Vorel::Sdk {

/// Sends as service "attribution" (see AnalyticsSdk).
class Attribution final : public AnalyticsSdk {
public:
    explicit Attribution(Engine::World& world) : AnalyticsSdk(world, "attribution", "attribution.jsonl") {}

    /// The shared instance of the current world.
    static Attribution& Instance() { return Engine::World::Current().Get<Attribution>(); }

    /// True for 6 lower-case letters or digits.
    static bool IsValidToken(std::string_view token);

    /// Sends `event`, named by its token.
    void TrackEvent(const AttributionEvent& event);


private:
};

}  // namespace Vorel::Sdk
