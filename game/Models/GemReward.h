#pragma once
// Looks only: whenever the gem's score rises (a gate worked, a pickup paid), a
// burst of stars flies off it and its animator pops. It reads the score and never
// writes anything gameplay reads; the burst draws no random numbers.

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"

namespace Vorel::Models {

class GemReward : public Engine::Component {
public:
    Engine::Handle<Engine::ParticleSystem> Burst;  ///< emits BurstCount particles on each gain
    int BurstCount = 24;
    std::string Trigger = "reward";  ///< set on the body's animator on each gain

    static void Fields(Engine::FieldList& f) {
        f.Add("Burst", &GemReward::Burst);
        f.Add("BurstCount", &GemReward::BurstCount);
        f.Add("Trigger", &GemReward::Trigger);
    }

protected:
    /// Follows the score of the gem on this object.
    void Start() override;

private:
    void OnScore(int32_t score);

    int32_t _last = 0;
    bool _seen = false;
};

}  // namespace Vorel::Models
