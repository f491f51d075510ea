#pragma once

#include <filesystem>

namespace Vorel::Sdk {

/// Points the three analytics services of the current world at <dataDir>/analytics/.
void SetAnalyticsDataFolder(const std::filesystem::path& dataDir);

}  // namespace Vorel::Sdk
