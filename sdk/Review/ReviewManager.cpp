/*
 * Forwards both calls to the shared ReviewService and moves the callbacks along, keeping no state
 * between a request and a launch.
 */
#include "sdk/Review/ReviewManager.h"

#include "sdk/Review/ReviewService.h"

namespace Vorel::Sdk {

void ReviewManager::RequestReviewFlow(RequestCallback callback) const {
    ReviewService::Instance().Request(std::move(callback));
}

void ReviewManager::LaunchReviewFlow(const ReviewInfo& info, std::function<void()> onDone) const {
    ReviewService::Instance().Launch(info, std::move(onDone));
}

}  // namespace Vorel::Sdk
