#pragma once

namespace Vorel::Sdk {

/// The advertising network finished initialising and can serve adverts.
struct AdNetworkReady {};

}  // namespace Vorel::Sdk
