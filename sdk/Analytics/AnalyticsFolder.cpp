/*
 * Passes one data folder to three analytics services, which open their own files beneath it; an
 * empty path returns them to memory only.
 */
#include "sdk/Analytics/AnalyticsFolder.h"

#include "sdk/Analytics/Attribution.h"
#include "sdk/Analytics/PublisherAnalytics.h"
#include "sdk/Analytics/SocialAppEvents.h"

namespace Vorel::Sdk {

void SetAnalyticsDataFolder(const std::filesystem::path& dataDir) {
    PublisherAnalytics::Instance().SetDataFolder(dataDir);
    SocialAppEvents::Instance().SetDataFolder(dataDir);
    Attribution::Instance().SetDataFolder(dataDir);
}

}  // namespace Vorel::Sdk
