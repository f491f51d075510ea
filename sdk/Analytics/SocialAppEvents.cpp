/*
 * Queues completion callbacks while initialisation is under way, then runs them together from a
 * zero-delay world timer. Init fills the queue; CompleteInit drains it and sets the flag that
 * CheckCanLog tests before an event is recorded. ActivateApp goes through LogAppEvent, so it
 * throws under the same conditions as other events.
 */
#include "sdk/Analytics/SocialAppEvents.h"

#include "sdk/SdkError.h"

namespace Vorel::Sdk {

void SocialAppEvents::Init(std::function<void()> onInitComplete, HideHandler onHideGame) {
    _hideHandler = std::move(onHideGame);
    // Read before the push, which makes the queue non-empty; read after it, no timer would ever be
    // started.
    const bool underWay = !_pendingInit.empty();
    _pendingInit.push_back(std::move(onInitComplete));
    if (!underWay) _world.Timers().After(0, [this] { CompleteInit(); });
}

void SocialAppEvents::CompleteInit() {
    // A failed attempt leaves the flag as it was, so an earlier success still counts.
    if (!_initFails) _initialized = true;
    // Taken out first: a callback may start another initialisation.
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(_pendingInit);
    for (auto& callback : callbacks)
        if (callback) callback();
}

void SocialAppEvents::CheckCanLog(std::string_view name) const {
    if (!_initialized) throw SdkError("social app events: not initialised; \"" + std::string(name) + "\" was not logged");
    if (_failing) throw SdkError("social app events: \"" + std::string(name) + "\" could not be logged");
    if (name.empty()) throw SdkError("social app events: an event needs a name");
}

void SocialAppEvents::ActivateApp() { LogAppEvent(c_activateAppEvent, std::nullopt, {}); }

void SocialAppEvents::LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                                  const std::map<std::string, std::string>& params) {
    CheckCanLog(name);
    AnalyticsRecord record;
    record.Event = std::string(name);
    record.Params = params;
    record.Value = valueToSum;
    Append(std::move(record));
}

void SocialAppEvents::CoverGame(bool covered) {
    if (_hideHandler) _hideHandler(!covered);
}

}  // namespace Vorel::Sdk
