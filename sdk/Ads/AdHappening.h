#pragma once

#include <string>

namespace Vorel::Sdk {

/// Something the advertising network was asked for or reported, for tools.
struct AdHappening {
    std::string Request;  ///< "banner", "interstitial" or "rewarded"
    std::string Result;   ///< empty for a request; "finished", "skipped" or "failed" when a rewarded advert ends
};

}  // namespace Vorel::Sdk
