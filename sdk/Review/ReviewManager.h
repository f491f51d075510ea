#pragma once
// The handle the game holds on the store's in-app review: cheap to make at any
// time and to copy into a completion callback. It acts on the review service of
// the world that is current when it is called.

#include <functional>
#include <optional>

#include "sdk/Review/ReviewInfo.h"

namespace Vorel::Sdk {

class ReviewManager {
public:
    /// Called from the frame loop with the error code (0 = none) and, without error, the flow's info.
    using RequestCallback = std::function<void(int errorCode, std::optional<ReviewInfo> info)>;

    /// Asks the store whether a review flow may be shown; answers on a later frame, never inside this call.
    void RequestReviewFlow(RequestCallback callback) const;
    /// Shows the review flow that `info` permits; `onDone` (optional) hears, on a later frame, that it closed.
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> onDone = {}) const;
};

}  // namespace Vorel::Sdk
