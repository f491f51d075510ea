#pragma once
// Stand-in for the store's in-app review service. A request succeeds, or fails
// with the error code set for tests; a success hands out a review info that
// launches one flow. Answers come from the world's timers on a later frame, as
// the store's asynchronous tasks would.

#include <functional>
#include <optional>
#include <set>

#include "engine/frame/World.h"
#include "engine/reactive/Subject.h"
#include "sdk/Review/ReviewHappening.h"
#include "sdk/Review/ReviewInfo.h"
#include "sdk/Review/ReviewManager.h"

namespace Vorel::Sdk {

class ReviewService final : public Engine::ISystem {
public:
    explicit ReviewService(Engine::World& world) : _world(world) {}

    /// The shared instance of the current world.
    static ReviewService& Instance() { return Engine::World::Current().Get<ReviewService>(); }

    /// Requests fail with `errorCode` from now on; 0 lets them succeed.
    void SetRequestError(int errorCode) { _requestError = errorCode; }

    /// Answers a manager's request on the next frame.
    void Request(ReviewManager::RequestCallback callback);
    /// Shows the flow `info` permits, once; an info not handed out, or used already, logs a warning.
    void Launch(const ReviewInfo& info, std::function<void()> onDone);

    /// Review flows shown so far.
    int FlowsLaunched() const { return _flowsLaunched; }
    /// Every request, completion and launch, for tools and tests.
    Engine::Subject<ReviewHappening>& Happenings() { return _happenings; }

private:
    void Complete(const ReviewManager::RequestCallback& callback, int errorCode);

    Engine::World& _world;
    int _requestError = 0;
    uint64_t _nextInfoId = 1;
    std::set<uint64_t> _unusedInfos;
    int _flowsLaunched = 0;
    Engine::Subject<ReviewHappening> _happenings;
};

}  // namespace Vorel::Sdk
