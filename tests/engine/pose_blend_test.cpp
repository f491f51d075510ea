// Drawing between two fixed steps: what moved in the last step is put between its
// two poses for the drawing and back exactly, so that a world drawn this way runs as
// one never drawn.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/frame/PoseBlend.h"
#include "engine/frame/World.h"

using namespace Engine;

namespace {

constexpr float c_dt = 1.0f / 60;

/// Moves and turns its object at a constant rate, and drifts by where it is, so
/// that a pose not put back exactly would change every later step.
class Mover : public Component {
public:
    Vec3 Velocity{3, 0, 6};  ///< units per second
    float TurnRate = 90;     ///< degrees per second about Y
    void Update() override {
        Transform& t = GetTransform();
        const Vec3 p = t.LocalPosition();
        t.SetLocalPosition(p + (Velocity + Vec3(0, std::sin(p.z) * 0.1f, 0)) * c_dt);
        t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(glm::radians(TurnRate * c_dt), Vec3(0, 1, 0)));
    }
};

/// A world with a mover, a still object, and a child riding on the mover.
struct Track {
    Track() {
        GameObject& m = scene.CreateObject("Mover");
        m.GetTransform().SetLocalPosition({1, 0, 0});
        mover = &m;
        m.AddComponent<Mover>();
        still = &scene.CreateObject("Still");
        still->GetTransform().SetLocalPosition({0, 0, 5});
        rider = &scene.CreateObject("Rider", mover);
        rider->GetTransform().SetLocalPosition({0, 1, 0});
    }
    World world;
    Scene& scene = world.GetScene();
    GameObject* mover;
    GameObject* still;
    GameObject* rider;
};

std::vector<Transform::LocalPose> Poses(const std::vector<GameObject*>& objects) {
    std::vector<Transform::LocalPose> out;
    for (GameObject* o : objects) out.push_back(o->GetTransform().GetLocalPose());
    return out;
}

TEST(PoseBlend, AnObjectAtConstantSpeedIsDrawnBetweenItsTwoStepPositionsAndPutBackExactly) {
    Track track;
    track.world.Run(3, c_dt);
    PoseBlend blend;
    const Vec3 before = track.mover->GetTransform().Position();
    const Quat turnBefore = track.mover->GetTransform().Rotation();
    const Vec3 riderBefore = track.rider->GetTransform().Position();
    blend.Remember(track.scene);
    track.world.Step(c_dt);
    blend.Settle();
    EXPECT_EQ(blend.Moved(), 1u);  // the mover; its rider follows it, the still object stays
    const Vec3 after = track.mover->GetTransform().Position();
    const Quat turnAfter = track.mover->GetTransform().Rotation();
    const Vec3 riderAfter = track.rider->GetTransform().Position();
    const auto stepped = Poses({track.mover, track.still, track.rider});
    const Mat4 steppedMatrix = track.mover->GetTransform().LocalToWorld();
    ASSERT_GT(glm::distance(before, after), 0.05f);

    for (float share : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        blend.Apply(share);
        const Transform& t = track.mover->GetTransform();
        EXPECT_NEAR(glm::distance(t.Position(), glm::mix(before, after, share)), 0, 1e-5f) << share;
        EXPECT_NEAR(AngleBetween(t.Rotation(), glm::slerp(turnBefore, turnAfter, share)), 0, 0.1f) << share;
        // Strictly between the two step positions, for a share strictly between.
        if (share > 0 && share < 1) {
            EXPECT_GT(glm::distance(t.Position(), before), 0.01f) << share;
            EXPECT_GT(glm::distance(t.Position(), after), 0.01f) << share;
        }
        EXPECT_NEAR(glm::distance(track.rider->GetTransform().Position(), glm::mix(riderBefore, riderAfter, share)), 0,
                    1e-4f)
            << share;
        EXPECT_EQ(track.still->GetTransform().Position(), Vec3(0, 0, 5));
        blend.Restore();
        EXPECT_EQ(Poses({track.mover, track.still, track.rider}), stepped) << share;
        EXPECT_EQ(track.mover->GetTransform().LocalToWorld(), steppedMatrix) << share;
    }
}

TEST(PoseBlend, AWorldDrawnBetweenEveryStepRunsBitForBitAsOneNeverDrawn) {
    Track drawn, plain;
    PoseBlend blend;
    for (int frame = 0; frame < 240; ++frame) {
        blend.Remember(drawn.scene);
        drawn.world.Step(c_dt);
        blend.Settle();
        plain.world.Step(c_dt);
        // As a window draws: a share of the way, every pose read, then put back.
        blend.Apply(float(frame % 7) / 7.0f);
        for (GameObject* o : {drawn.mover, drawn.still, drawn.rider}) (void)o->GetTransform().LocalToWorld();
        blend.Restore();
    }
    EXPECT_EQ(Poses({drawn.mover, drawn.still, drawn.rider}), Poses({plain.mover, plain.still, plain.rider}));
    EXPECT_EQ(drawn.rider->GetTransform().LocalToWorld(), plain.rider->GetTransform().LocalToWorld());
}

TEST(PoseBlend, WhatCameWentOrChangedParentInTheStepIsDrawnWhereTheStepLeftIt) {
    Track track;
    GameObject& leaving = track.scene.CreateObject("Leaving");
    leaving.AddComponent<Mover>();
    GameObject& switching = track.scene.CreateObject("Switching");
    switching.AddComponent<Mover>();
    GameObject& hidden = track.scene.CreateObject("Hidden");
    hidden.AddComponent<Mover>();
    track.world.Step(c_dt);

    PoseBlend blend;
    blend.Remember(track.scene);
    track.world.Step(c_dt);
    GameObject& arrived = track.scene.CreateObject("Arrived");
    arrived.GetTransform().SetLocalPosition({4, 4, 4});
    track.scene.DestroyImmediate(leaving);
    switching.SetParent(track.still);
    const Transform::LocalPose switched = switching.GetTransform().GetLocalPose();
    hidden.SetActive(false);
    blend.Settle();
    EXPECT_EQ(blend.Moved(), 1u);  // the mover alone

    blend.Apply(0.5f);
    EXPECT_EQ(arrived.GetTransform().Position(), Vec3(4, 4, 4));
    EXPECT_EQ(switching.GetTransform().GetLocalPose(), switched);
    blend.Restore();
    blend.Restore();  // a second time does nothing

    // Gone after Settle: left alone by Apply and Restore.
    track.scene.DestroyImmediate(*track.mover);
    blend.Apply(0.5f);
    blend.Restore();
    blend.Clear();
    EXPECT_EQ(blend.Moved(), 0u);
}

}  // namespace
