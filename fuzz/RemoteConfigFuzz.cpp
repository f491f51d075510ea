#include <cmath>
#include <cstdint>
#include <vector>

#include "Services/RemoteConfigProxy.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzScratch.h"
#include "sdk/RemoteConfig/RemoteConfig.h"

namespace Vorel::Fuzz {

int FuzzRemoteConfig(const uint8_t* data, size_t size) {
    Engine::LogCapture quiet;
    Engine::World world;
    Sdk::RemoteConfig::Instance().LoadFile(FuzzScratch::Write("remote.json", data, size));
    using Proxy = Services::RemoteConfigProxy;
    // Every read the game makes, through the game's own proxy: whatever the file says,
    // the play order it gives names only templates that exist.
    const std::vector<int32_t> order = Proxy::GetLevelIndexes();
    if (order.size() < static_cast<size_t>(Proxy::c_levelCount))
        Broken("remote_config", "the level order is shorter than the level list");
    for (int32_t place : order)
        if (place > Proxy::c_levelCount) Broken("remote_config", "the level order names a level past the last");
    Proxy::GetInterStartLevel();
    Proxy::GetRateUsLevel();
    Proxy::GetGiftInitIndex();
    Proxy::GetGiftLevelFreq();
    const float cooldown = Proxy::GetInterTimerCooldown();
    if (std::isnan(cooldown)) Broken("remote_config", "the advert cooldown reads as not a number");
    return 0;
}

}  // namespace Vorel::Fuzz
