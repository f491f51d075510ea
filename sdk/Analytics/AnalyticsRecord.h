#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Vorel::Sdk {

/// One event an analytics service sent, as its file and tools see it.
struct AnalyticsRecord {
    double Time = 0;                            ///< game seconds (scaled time) when it was sent
    std::string Service;                        ///< "publisher", "social" or "attribution"
    std::string Event;                          ///< the event's name (the attribution token for attribution)
    std::optional<int32_t> Level;               ///< the level number, for services that take one
    std::map<std::string, std::string> Params;  ///< text parameters by name
    std::optional<double> Value;                ///< the social service's value to sum, when given

    bool operator==(const AnalyticsRecord&) const = default;
};

}  // namespace Vorel::Sdk
