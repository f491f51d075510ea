#pragma once

namespace Vorel::Sdk {

/// Which advert covers the screen now.
enum class AdOnScreen { None, Interstitial, Rewarded };

}  // namespace Vorel::Sdk
