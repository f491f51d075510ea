#pragma once
// What AdServiceProxy keeps between calls, held by the current world so that
// each test's fresh world starts from the initial values.

#include "Services/AdSettings.h"
#include "engine/frame/World.h"
#include "engine/reactive/TimerHandle.h"

namespace Vorel::Services {

class AdServiceState final : public Engine::ISystem {
public:
    explicit AdServiceState(Engine::World&) {}

    bool AdsAvailable = false;        ///< the network reported that it is initialised
    bool ReviewReqAvailable = false;  ///< the review request may be shown; never cleared
    bool InterAdAvailabe = false;     ///< an interstitial may be shown now
    Engine::TimerHandle InterCounter; ///< the cooldown after the last advert
    float InterCooldown = 0;          ///< seconds, read once at start
    AdSettings Settings;
};

}  // namespace Vorel::Services
