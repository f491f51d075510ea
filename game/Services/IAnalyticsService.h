#pragma once

#include <cstdint>

namespace Vorel::Services {

/// How the game reports level starts and completions to analytics.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    /// A level starts (retries included); `level` is the 1-based level number.
    virtual void LevelStarted(bool success, int32_t level) = 0;
    /// The player claimed the reward of a won level; `level` is its 1-based number.
    virtual void LevelFinished(bool success, int32_t level) = 0;
};

}  // namespace Vorel::Services
