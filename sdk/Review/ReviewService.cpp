/*
 * Plays the store's side of a review. Request schedules an answer, Complete hands out a fresh id
 * when the error code is 0, and Launch spends that id. The set of unused ids links the steps:
 * Complete inserts into it and Launch erases from it.
 */
#include "sdk/Review/ReviewService.h"

#include "engine/log/Log.h"

namespace Vorel::Sdk {

void ReviewService::Request(ReviewManager::RequestCallback callback) {
    _happenings.OnNext({"requested", 0});
    // The error is decided when asked, as the store would decide it on its side.
    _world.Timers().After(0, [this, callback = std::move(callback), errorCode = _requestError] {
        Complete(callback, errorCode);
    });
}

void ReviewService::Complete(const ReviewManager::RequestCallback& callback, int errorCode) {
    _happenings.OnNext({"completed", errorCode});
    std::optional<ReviewInfo> info;
    if (errorCode == 0) {
        info = ReviewInfo{_nextInfoId++};
        _unusedInfos.insert(info->Id);
    }
    if (callback) callback(errorCode, info);
}

void ReviewService::Launch(const ReviewInfo& info, std::function<void()> onDone) {
    // The erase is both the test and the use: it returns 0 for an unknown id and for a spent one,
    // and onDone is then dropped uncalled.
    if (_unusedInfos.erase(info.Id) == 0) {
        Engine::Log::Warning("Review service: that review info was not handed out or was used already; no flow shown.");
        return;
    }
    ++_flowsLaunched;
    _happenings.OnNext({"launched", 0});
    if (onDone) _world.Timers().After(0, std::move(onDone));
}

}  // namespace Vorel::Sdk
