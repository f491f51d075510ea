/*
 * Checks poses worked out by hand: children under a moved, turned and scaled parent, changes of
 * parent, sibling order, and Euler angles turned into rotations and back. Local values go in
 * through the setters and world values are read back, or the other way round. Positions are
 * compared within a small distance because of float rounding, rotations by the angle between them.
 */
#include "SceneFixture.h"

#include <glm/gtx/string_cast.hpp>

namespace EngineTest {
namespace {

using Engine::Euler;
using Engine::Quat;

void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << glm::to_string(actual) << " vs "
                                                              << glm::to_string(expected);
}

TEST_F(SceneTest, ChildWorldPoseFollowsParentRotationScaleAndMoves) {
    auto& parent = scene.CreateObject("parent");
    auto& child = scene.CreateObject("child", &parent);
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalRotation(Euler({0, 90, 0}));  // forward turns to +X
    parent.GetTransform().SetLocalScale({2, 2, 2});
    // Scaled by 2 this is (0, 0, 2), turned to +X it is (2, 0, 0), and with the parent's (10, 0,
    // 0) it lands on (12, 0, 0).
    child.GetTransform().SetLocalPosition({0, 0, 1});
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});

    parent.GetTransform().SetLocalPosition({0, 5, 0});  // the cached pose follows
    ExpectNear(child.GetTransform().Position(), {2, 5, 0});

    // The same path backwards: less the parent's position this is (0, 0, 4), turned back (-4, 0,
    // 0), and divided by the scale (-2, 0, 0).
    child.GetTransform().SetPosition({0, 5, 4});
    ExpectNear(child.GetTransform().LocalPosition(), {-2, 0, 0});
    ExpectNear(child.GetTransform().InverseTransformPoint({0, 5, 4}), {0, 0, 0});
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPoseOnlyWhenAsked) {
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    auto& item = scene.CreateObject("item", &a);
    a.GetTransform().SetLocalPosition({1, 2, 3});
    b.GetTransform().SetLocalPosition({-5, 0, 0});
    b.GetTransform().SetLocalRotation(Euler({0, 0, 90}));
    item.GetTransform().SetLocalPosition({1, 0, 0});
    Vec3 worldPos = item.GetTransform().Position();
    Quat rotation = item.GetTransform().Rotation();

    // With true the local pose is worked out anew under b; with false, further down, the local
    // pose stays and the world pose moves.
    item.SetParent(&b, true);
    ExpectNear(item.GetTransform().Position(), worldPos);
    EXPECT_LT(Engine::AngleBetween(item.GetTransform().Rotation(), rotation), 1e-3f);
    EXPECT_EQ(item.Parent(), &b);
    EXPECT_EQ(a.ChildCount(), 0u);

    Vec3 local = item.GetTransform().LocalPosition();
    item.SetParent(&a, false);
    ExpectNear(item.GetTransform().LocalPosition(), local);
    ExpectNear(item.GetTransform().Position(), Vec3(1, 2, 3) + local);

    // Without a parent the item becomes the last root.
    item.SetParent(nullptr);
    EXPECT_EQ(item.Parent(), nullptr);
    EXPECT_EQ(scene.Roots().back().get(), &item);
    // An object under itself would close a loop in the tree.
    EXPECT_THROW(a.SetParent(&a), std::logic_error);
}

TEST_F(SceneTest, SiblingOrderCanBeChanged) {
    auto& parent = scene.CreateObject("p");
    for (const char* name : {"x", "y", "z"}) scene.CreateObject(name, &parent);
    // Gives z, x, y; the move to 99 then brings back x, y, z.
    parent.Child(2).SetSiblingIndex(0);
    EXPECT_EQ(parent.Child(0).Name, "z");
    EXPECT_EQ(parent.Child(1).Name, "x");
    EXPECT_EQ(parent.Child(0).SiblingIndex(), 0);
    parent.Child(0).SetSiblingIndex(99);  // clamps to the last place
    EXPECT_EQ(parent.Child(2).Name, "z");
}

TEST(EulerAngles, RoundTripInTheEnginesOrder) {
    const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 270, 5}, {80, 10, 200}};
    for (const Vec3& c : cases) {
        Quat q = Euler(c);
        // Compares rotations, not angles, because different angles can describe the same rotation.
        Quat back = Euler(Engine::EulerAngles(q));
        EXPECT_LT(Engine::AngleBetween(q, back), 1e-2f) << glm::to_string(c);
    }
    // Yaw 90 turns forward to +X; pitch 90 turns forward down.
    ExpectNear(Euler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Euler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
}

}  // namespace
}  // namespace EngineTest
