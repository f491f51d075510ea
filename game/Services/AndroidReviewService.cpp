/*
 * Asks for a review flow and launches it from the callback, which holds its own copy of the local
 * manager.
 */
#include "Services/AndroidReviewService.h"

#include "sdk/Review/ReviewManager.h"

namespace Vorel::Services {

void AndroidReviewService::RequestReview() {
    Sdk::ReviewManager manager;
    manager.RequestReviewFlow([manager](int errorCode, std::optional<Sdk::ReviewInfo> info) {
        if (errorCode != 0 || !info) return;
        manager.LaunchReviewFlow(*info);
    });
}

}  // namespace Vorel::Services
