#pragma once

namespace Vorel::Services {

/// A thin wrapper over the store's in-app review.
class AndroidReviewService {
public:
    /// Requests the review flow and, when the store grants it on a later frame, launches it;
    /// a request that fails shows nothing. The launch's outcome is not awaited.
    static void RequestReview();
};

}  // namespace Vorel::Services
