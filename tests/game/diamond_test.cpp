// The gem's look frame by frame, and the gate base's arming.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColorConstants.h"
#include "GameFixture.h"
#include "Models/DiamondPlayer.h"
#include "Models/Upgrade/UpgradeBase.h"
#include "Utility/Rotator.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace {

using namespace Vorel;
using Engine::Rgba;

// Drives a gem body and an upgrade gate through hand-stepped frames, then reads the results back
// from the gem's material, its public fields and the gate's counters. The fixture builds one
// switched-off body with a model and a disabled rotator, wires the gem to them and wakes it. Tests
// of colour and emission first let the start-up blends run out, since those write to the same
// material. With frames of 0.03 s and a speed of 10, a blend advances 0.3 per write, which is
// where the expected values come from.
const Rgba c_blue{0, 0, 1, 1}, c_red{1, 0, 0, 1}, c_green{0, 1, 0, 1};

class DiamondTest : public Testing::GameFixture {
protected:
    DiamondTest() {
        palette.Colors.Add(COLOR::BLUE, c_blue);
        palette.Colors.Add(COLOR::RED, c_red);
        palette.Colors.Add(COLOR::GREEN, c_green);
        auto& body = scene.CreateObject("Body");
        // Kept off until the fields below are set, so the gem wakes with its model, palette and
        // normal map in place.
        body.SetActive(false);
        gem = &body.AddComponent<Models::DiamondPlayer>();
        auto& model = scene.CreateObject("Gem", &body);
        model.AddComponent<Engine::Renderer>();
        auto& turner = scene.CreateObject("Turner", &body);
        turner.AddComponent<Utility::Rotator>().SetEnabled(false);
        gem->Gem = &model;
        gem->ColorConstants = &palette;
        gem->CuttedNormals = "cut_normals";
        body.SetActive(true);
    }
    /// Past the start-up changes of the first frame (0.1 s each).
    void Settle() {
        // Ten frames give 0.3 s, well past 0.1 s, and leave 0.03 s as the last frame time, which
        // the first write of the next blend uses.
        for (int i = 0; i < 10; ++i) Frames(1, 0.03f);
    }
    Engine::Material& Mat() { return *gem->Material(); }

    ColorConstants palette;
    Models::DiamondPlayer* gem = nullptr;
};

TEST_F(DiamondTest, TheFirstFrameSetsValueLookAndTallies) {
    EXPECT_EQ(gem->Score.Value(), 0);  // a body that never reached its first frame keeps 0
    // Set ahead of the first frame to show that the frame resets it to 0.
    gem->CutScore = 5;
    Frames(1, 0.03f);
    EXPECT_EQ(gem->Score.Value(), 300);
    EXPECT_EQ(gem->CutScore, 0.0f);
    EXPECT_EQ(Mat().GetColor("_BaseColor"), c_blue);
    EXPECT_EQ(Mat().GetColor("_PaintColor"), c_blue);
    EXPECT_EQ(Mat().GetColor("_LineColor"), c_red);
    Settle();
    EXPECT_FLOAT_EQ(Mat().GetFloat("_Emission"), 0.5f);
}

TEST_F(DiamondTest, AColourChangeWritesOncePerFrameUntilItPassesOne) {
    Settle();
    gem->SetColor(COLOR::RED, 10);  // the last frame was 0.03 s
    // SetColor itself makes the first write, 0.03 x 10 = 0.3, before another frame runs.
    std::vector<float> seen{Mat().GetFloat("_LerpColor")};
    for (int i = 0; i < 5; ++i) {
        Frames(1, 0.03f);
        seen.push_back(Mat().GetFloat("_LerpColor"));
    }
    // The blend stops after the first value past 1 and does not clamp it: 0.9 + 0.3 = 1.2 stays on
    // the material.
    std::vector<float> expected{0.3f, 0.6f, 0.9f, 1.2f, 1.2f, 1.2f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << i;
    // The base keeps the colour being left and the paint takes the new one; the base becomes red
    // only when the next change starts.
    EXPECT_EQ(Mat().GetColor("_BaseColor"), c_blue);
    EXPECT_EQ(Mat().GetColor("_PaintColor"), c_red);
    EXPECT_EQ(Mat().GetColor("_LineColor"), c_green);  // red gems get green cut lines
    EXPECT_EQ(gem->GemColor, COLOR::RED);

    gem->SetColor(COLOR::RED, 10);  // to the colour it has: nothing visible changes, the blend still runs
    EXPECT_EQ(Mat().GetColor("_BaseColor"), c_red);
    EXPECT_EQ(Mat().GetColor("_PaintColor"), c_red);
    EXPECT_NEAR(Mat().GetFloat("_LerpColor"), 0.3f, 1e-5f);
    EXPECT_EQ(Mat().GetColor("_LineColor"), c_green);
    gem->SetColor(COLOR::GREEN, 10);
    EXPECT_EQ(Mat().GetColor("_LineColor"), c_red);
}

TEST_F(DiamondTest, EmissionTargetsAreClampedAndReachedExactly) {
    Settle();
    struct Case {
        float asked, target;
    } cases[] = {{1.3f, 1}, {-0.2f, 0}, {0.7f, 0.7f}};
    for (auto& c : cases) {
        gem->SetEmission(c.asked, 10);
        EXPECT_EQ(gem->Emission, c.target);
        // As with colour, the first write happens inside the call, so index 3 is reached after
        // three frames.
        std::vector<float> writes{Mat().GetFloat("_Emission")};
        for (int i = 0; i < 4; ++i) {
            Frames(1, 0.03f);
            writes.push_back(Mat().GetFloat("_Emission"));
        }
        // Four steps of 0.3 make 1.2, yet the comparison is exact: unlike _LerpColor, emission
        // must not overshoot.
        EXPECT_EQ(writes[3], c.target) << c.asked;  // the fourth write is exactly the target
        EXPECT_EQ(writes[4], c.target);
    }
    gem->SetEmission(0.5f, 10);
    Settle();
    // Emission holds the target from the moment of the call, so the second request is 1 + 0.5 =
    // 1.5 and is clamped to 1.
    gem->SetEmission(gem->Emission + 0.5f, 1);
    gem->SetEmission(gem->Emission + 0.5f, 1);
    EXPECT_EQ(gem->Emission, 1.0f);
}

TEST_F(DiamondTest, ASpeedOfZeroHoldsTheBlendUntilTheGemGoes) {
    Settle();
    // Each step adds 0.03 x 0 = 0, so the blend never passes 1 and is still running when the gem
    // is destroyed. Nothing may use gem after that.
    gem->SetColor(COLOR::RED, 0);
    for (int i = 0; i < 20; ++i) Frames(1, 0.03f);
    EXPECT_EQ(Mat().GetFloat("_LerpColor"), 0.0f);
    scene.DestroyImmediate(gem->Owner());
    Frames(1, 0.03f);  // the routine went with its gem
}

TEST_F(DiamondTest, CutCompleteSetsTheNormalMapAndStartsTheTurnOnce) {
    Frames(1, 0.03f);
    auto* rotator = &Testing::FindIn<Utility::Rotator>(scene, "Body/Turner");
    gem->CutComplete();
    // A repeated call must leave the turn running; one that toggled the rotator would switch it
    // off here.
    gem->CutComplete();
    EXPECT_EQ(Mat().GetTexture("_NormalMap"), "cut_normals");
    EXPECT_TRUE(rotator->Enabled());
}

/// Counts what the base hands its gates.
class CountingGate : public Models::Upgrade::UpgradeBase {
public:
    // These count upgrades passed on by the base, not contacts, so an ignored contact leaves them
    // unchanged.
    int Entered = 0, Left = 0;
    void OnUpgrade(Models::DiamondPlayer& p) override {
        UpgradeBase::OnUpgrade(p);
        ++Entered;
    }
    void OnExitUpgrade(Models::DiamondPlayer& p) override {
        UpgradeBase::OnExitUpgrade(p);
        ++Left;
    }
};

TEST_F(DiamondTest, AGateFiresOncePerPassAndOnlyForTheGemItself) {
    Frames(1, 0.03f);
    auto& gateObject = scene.CreateObject("Gate");
    auto& gate = gateObject.AddComponent<CountingGate>();
    Engine::Component& contacts = gate;  // the engine calls the callbacks through the component
    // Three colliders tell the cases apart: the gem's own object, a child of it, and an unrelated
    // object. Only the first may fire the gate.
    auto& gemCollider = gem->Owner().AddComponent<Engine::Collider>();
    auto& childCollider = scene.Find("Body/Gem")->AddComponent<Engine::Collider>();
    auto& pickup = scene.CreateObject("Pickup").AddComponent<Engine::Collider>();

    contacts.OnTriggerEnter(pickup);
    contacts.OnTriggerEnter(childCollider);
    EXPECT_EQ(gate.Entered, 0);
    EXPECT_TRUE(gate.IsArmed());

    contacts.OnTriggerExit(gemCollider);  // leaving while armed: ignored
    EXPECT_EQ(gate.Left, 0);
    contacts.OnTriggerEnter(gemCollider);
    contacts.OnTriggerEnter(gemCollider);  // a second entry while working: ignored
    EXPECT_EQ(gate.Entered, 1);
    EXPECT_FALSE(gate.IsArmed());
    contacts.OnTriggerExit(pickup);  // not the gem: does not re-arm
    EXPECT_FALSE(gate.IsArmed());
    contacts.OnTriggerExit(gemCollider);
    EXPECT_TRUE(gate.IsArmed());
    gate.SetEnabled(false);  // contacts still arrive while the gate's own steps are off
    contacts.OnTriggerEnter(gemCollider);
    EXPECT_EQ(gate.Entered, 2);
    // Only the gem's exit from a working gate counted; the early exit and the pickup's did not,
    // and the last entry has not been left.
    EXPECT_EQ(gate.Left, 1);
}

}  // namespace
