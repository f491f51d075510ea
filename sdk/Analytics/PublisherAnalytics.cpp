/*
 * Sends level progress and custom events through one private path, Send, which checks the failure
 * switch, builds the record and hands it to the journal. The public methods differ only in the
 * event name they supply.
 */
#include "sdk/Analytics/PublisherAnalytics.h"

#include <string>

#include "sdk/SdkError.h"

namespace Vorel::Sdk {

void PublisherAnalytics::LevelStarted(int32_t level, const PublisherParams& params) { Send("level_started", level, params); }

void PublisherAnalytics::LevelCompleted(int32_t level, const PublisherParams& params) {
    Send("level_completed", level, params);
}

void PublisherAnalytics::LevelFailed(int32_t level, const PublisherParams& params) { Send("level_failed", level, params); }

void PublisherAnalytics::CustomEvent(std::string_view name, int32_t level, const PublisherParams& params) {
    // Checked ahead of Send, so an empty name throws this message whether or not failing is on.
    if (name.empty()) throw SdkError("publisher analytics: a custom event needs a name");
    Send(name, level, params);
}

void PublisherAnalytics::Send(std::string_view event, int32_t level, const PublisherParams& params) {
    if (_failing) throw SdkError("publisher analytics: " + std::string(event) + " could not be sent");
    AnalyticsRecord record;
    record.Event = std::string(event);
    record.Level = level;
    record.Params = params.Values();
    Append(std::move(record));
}

}  // namespace Vorel::Sdk
