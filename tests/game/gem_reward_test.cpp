// The gem's reward: each rise of its score throws a burst and pops its animator,
// a fall or the score it starts with does neither.

#include "GameFixture.h"
#include "Models/GemReward.h"
#include "Models/StandInBody.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"

namespace Vorel::Testing {
namespace {

class GemRewardTest : public GameFixture {
protected:
    GemRewardTest() {
        body.Score.SetValue(7);  // a score from before the reward looks
        auto& animator = bodyObject.AddComponent<Engine::Animator>();
        animator.Parameters = {{"reward", Engine::AnimatorParameterKind::Trigger}};
        burst.PlayOnAwake = false;
        burst.Stop();
        auto& reward = bodyObject.AddComponent<Models::GemReward>();
        reward.Burst = &burst;
        reward.BurstCount = 12;
        Frames(1);
    }
    int Pops() { return bodyObject.GetComponent<Engine::Animator>()->TriggerCount("reward"); }

    Engine::GameObject& bodyObject = scene.CreateObject("Body");
    Models::StandInBody& body = bodyObject.AddComponent<Models::StandInBody>();
    Engine::ParticleSystem& burst = scene.CreateObject("Reward", &bodyObject).AddComponent<Engine::ParticleSystem>();
};

TEST_F(GemRewardTest, EachGainBurstsAndPopsAndNothingElseDoes) {
    EXPECT_EQ(burst.EmittedCount(), 0);  // the score it found is no gain
    struct Step {
        int32_t Score;
        long Emitted;
        int Pops;
    };
    for (const Step& s : {Step{37, 12, 1}, Step{20, 12, 1}, Step{20, 12, 1}, Step{21, 24, 2}}) {
        SCOPED_TRACE(s.Score);
        body.Score.SetValue(s.Score);
        Frames(1);
        EXPECT_EQ(burst.EmittedCount(), s.Emitted);
        EXPECT_EQ(Pops(), s.Pops);
    }
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Vorel::Testing
