/*
 * Turns attribution events into journal records whose event name is the token.
 */
#include "sdk/Analytics/Attribution.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "sdk/SdkError.h"

namespace Vorel::Sdk {

bool Attribution::IsValidToken(std::string_view token) {
    return token.size() == 6 &&
           std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

void Attribution::TrackEvent(const AttributionEvent& event) {
    // Tested before the token, so while failing is on even a malformed token throws instead of
    // logging an error.
    if (_failing) throw SdkError("attribution: event " + event.Token() + " could not be sent");
    if (!IsValidToken(event.Token())) {
        Engine::Log::Error("Attribution: event token \"" + event.Token() + "\" is not 6 lower-case letters or digits; not sent.");
        return;
    }
    AnalyticsRecord record;
    record.Event = event.Token();
    Append(std::move(record));
}

}  // namespace Vorel::Sdk
