/*
 * Pins down when component callbacks run, how copies re-target their references, and when
 * destroyed objects really go. Tests build objects in the fixture's scene, step whole frames and
 * compare the journal that Recorder components write. Taking the journal also empties it, so a
 * comparison covers what happened since the last one, and leaving one out moves its lines into the
 * next. Meddler and Chain change the scene from inside callbacks, where the order of work matters
 * most, and handles tell whether a target is still alive.
 */
#include "SceneFixture.h"

#include "engine/core/Clone.h"

namespace EngineTest {
namespace {

// Awake and OnEnable run inside AddComponent, so a has both before b exists. Within a frame each
// phase finishes for both components before the next begins: b:Start comes before a:Update.
TEST_F(SceneTest, CallbacksRunInOrderAcrossTheFirstFrames) {
    auto& o = scene.CreateObject("o");
    o.AddComponent<Recorder>("a");
    o.AddComponent<Recorder>("b");
    EXPECT_EQ(Take(), (Lines{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    Frames();
    EXPECT_EQ(Take(), (Lines{"a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
    Frames();
    EXPECT_EQ(Take(), (Lines{"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

// The child's own flag stays on throughout; the parent's alone holds its component back. Awake and
// Start are spent once, so a second activation brings OnEnable and then goes straight to Update.
TEST_F(SceneTest, InactiveObjectsWaitForActivationAndDeactivationDisablesChildren) {
    auto& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    auto& child = scene.CreateObject("child", &parent);
    child.AddComponent<Recorder>("c");
    Frames();
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c:Awake", "c:OnEnable"}));
    Frames();
    EXPECT_EQ(Take(), (Lines{"c:Start", "c:Update", "c:LateUpdate"}));

    parent.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"c:OnDisable"}));
    EXPECT_FALSE(child.ActiveInHierarchy());
    Frames();
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);  // no second creation, no second first frame
    Frames();
    EXPECT_EQ(Take(), (Lines{"c:OnEnable", "c:Update", "c:LateUpdate"}));
}

// AddComponent has already run Awake and OnEnable when the component is switched off, so OnDisable
// follows at once. Start stays owed until the first frame in which the component is enabled.
TEST_F(SceneTest, DisabledComponentSkipsItsStepsButStartsOnlyOnce) {
    auto& o = scene.CreateObject("o");
    auto& r = o.AddComponent<Recorder>("r");
    r.SetEnabled(false);
    Frames();
    EXPECT_EQ(Take(), (Lines{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    r.SetEnabled(true);
    Frames(2);
    EXPECT_EQ(Take(), (Lines{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate", "r:Update", "r:LateUpdate"}));
    EXPECT_TRUE(r.IsActiveAndEnabled());
}

TEST_F(SceneTest, CopyOfActiveTemplateWakesInsideTheCallAndInactiveOneWaits) {
    auto templ = std::make_unique<GameObject>("T");
    templ->AddComponent<Recorder>("t");  // a tree outside the scene: no callbacks
    EXPECT_TRUE(Take().empty());

    GameObject& active = scene.Instantiate(*templ);
    EXPECT_EQ(Take(), (Lines{"t:Awake", "t:OnEnable"}));
    EXPECT_TRUE(active.ActiveInHierarchy());

    // The copy takes over the template's own flag. The empty journal after it also shows that the
    // first copy is untouched by this change, or it would have written OnDisable.
    templ->SetActive(false);
    GameObject& dormant = scene.Instantiate(*templ);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(dormant.ActiveSelf());
    dormant.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"t:Awake", "t:OnEnable"}));
}

// Three references point inside the template and one outside it. In the copy the inner ones must
// lead to the copied counterparts, or it would act on the template's objects; the outer one has no
// counterpart and stays as it is.
TEST_F(SceneTest, CopyRetargetsReferencesInsideAndKeepsThoseOutside) {
    auto& outside = scene.CreateObject("outside");
    auto templ = std::make_unique<GameObject>("T");
    auto& inner = templ->AddChild(std::make_unique<GameObject>("inner"));
    auto& a = templ->AddComponent<Recorder>("a");
    auto& b = inner.AddComponent<Recorder>("b");
    a.Target = &inner;
    a.Partner = &b;
    a.Numbers = {1, 2, 3};
    b.Target = &outside;

    GameObject& copy = scene.Instantiate(*templ);
    auto* ca = copy.GetComponent<Recorder>();
    auto* cb = copy.Child(0).GetComponent<Recorder>();
    // Stops here if either is missing, since the lines below dereference both.
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->Target.TryGet(), &copy.Child(0));
    EXPECT_EQ(ca->Partner.TryGet(), cb);
    EXPECT_EQ(cb->Target.TryGet(), &outside);
    EXPECT_EQ(ca->Numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ca->Label, "a");

    // A copy of a live object works the same way.
    GameObject& again = scene.Instantiate(copy);
    EXPECT_EQ(again.GetComponent<Recorder>()->Partner.TryGet(), again.Child(0).GetComponent<Recorder>());
}

TEST_F(SceneTest, DestroyWaitsForTheEndOfTheFrameAndImmediateDoesNot) {
    auto& late = scene.CreateObject("late");
    late.AddComponent<Recorder>("late");
    auto& now = scene.CreateObject("now");
    now.AddComponent<Recorder>("now");
    auto& child = scene.CreateObject("child", &now);
    Frames();
    // Throws away the creation and Start lines, so the next comparison begins with a plain Update.
    Take();

    // Taken while the objects live: once they are destroyed the references dangle, and only
    // handles may still be asked.
    Handle<GameObject> lateHandle(&late), nowHandle(&now), childHandle(&child);
    scene.Destroy(late);
    EXPECT_TRUE(lateHandle);
    EXPECT_EQ(scene.Find("late"), &late);
    Frames();
    // It still takes part in the frame it was destroyed in.
    EXPECT_EQ(Take(), (Lines{"late:Update", "now:Update", "late:LateUpdate", "now:LateUpdate", "late:OnDisable",
                             "late:OnDestroy"}));
    EXPECT_FALSE(lateHandle);
    EXPECT_EQ(scene.Find("late"), nullptr);

    // Both callbacks run before the call returns. The child goes with its parent and leaves no
    // lines, as it carries no Recorder.
    scene.DestroyImmediate(now);
    EXPECT_EQ(Take(), (Lines{"now:OnDisable", "now:OnDestroy"}));
    EXPECT_FALSE(nowHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(SceneTest, HandlesReadNullOnceTheTargetIsGoneEvenWhenItsSlotIsReused) {
    auto& a = scene.CreateObject("a");
    auto& r = a.AddComponent<Recorder>("r");
    Handle<GameObject> object(&a);
    Handle<Recorder> component(&r);
    // A handle converted to the base type must notice the loss as well.
    Handle<Component> asBase(component);
    scene.DestroyImmediate(a);
    // New objects and components give the freed slots a chance to be reused; an old handle must
    // not take a newcomer for its target.
    for (int i = 0; i < 8; ++i) scene.CreateObject("filler").AddComponent<Idle>();
    EXPECT_EQ(object.TryGet(), nullptr);
    EXPECT_EQ(component.TryGet(), nullptr);
    EXPECT_EQ(asBase.TryGet(), nullptr);
    // Empty means never pointed at anything. A handle whose target is gone reads null but is not
    // empty.
    EXPECT_FALSE(object.IsEmpty());
    EXPECT_TRUE(Handle<GameObject>().IsEmpty());
}

/// Each frame, does what its test asks of it from inside its own Update.
class Meddler : public Component {
public:
    // Left empty, it does nothing. It gets the Meddler itself, so a test can reach its owner or
    // clear the function after one use.
    std::function<void(Meddler&)> OnUpdate;
    void Update() override {
        if (OnUpdate) OnUpdate(*this);
    }
};

// Awake and OnEnable run at once, inside the Update that adds the component. Start, Update and
// even LateUpdate wait for the next frame.
TEST_F(SceneTest, ComponentsAddedDuringUpdateStartOnTheNextFrame) {
    auto& o = scene.CreateObject("o");
    auto& m = o.AddComponent<Meddler>();
    m.OnUpdate = [](Meddler& self) {
        self.Owner().AddComponent<Recorder>("late");
        self.OnUpdate = nullptr;
    };
    Frames();
    EXPECT_EQ(Take(), (Lines{"late:Awake", "late:OnEnable"}));
    Frames();
    EXPECT_EQ(Take(), (Lines{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(SceneTest, ComponentDestroyingItselfOrOthersDuringUpdateIsSafe) {
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    b.AddComponent<Recorder>("b");
    auto& m = a.AddComponent<Meddler>();
    Handle<GameObject> bHandle(&b);
    // The handle is held by value and asked first, so b may already be gone. The Meddler's own
    // owner goes last, when the lambda needs nothing more from its captures.
    m.OnUpdate = [this, bHandle](Meddler& self) {
        if (auto* target = bHandle.TryGet()) scene.DestroyImmediate(*target);
        scene.DestroyImmediate(self.Owner());
    };
    // The second frame would show any step still reaching a destroyed component.
    Frames(2);
    // b updates before the meddler (it started first) and is gone before its late step.
    EXPECT_EQ(Take(), (Lines{"b:Awake", "b:OnEnable", "b:Start", "b:Update", "b:OnDisable", "b:OnDestroy"}));
    EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(SceneTest, PerFrameWorkIsOptIn) {
    for (int i = 0; i < 100; ++i) scene.CreateObject("idle").AddComponent<Idle>();
    scene.CreateObject("busy").AddComponent<Recorder>("busy");
    Frames(2);
    // A hundred Idle components add nothing to the list; the one Recorder is the single entry.
    EXPECT_EQ(scene.UpdateListSize(), 1u);
}

// Deep keeps its own flag on but is inactive through hidden. Lookups skip it by default and find
// it when passed true.
TEST_F(SceneTest, LookupsHonourTheActiveFlagWhenAsked) {
    auto& root = scene.CreateObject("root");
    auto& hidden = scene.CreateObject("hidden", &root);
    auto& deep = scene.CreateObject("deep", &hidden);
    deep.AddComponent<Recorder>("deep");
    deep.Tag = "Finish";
    hidden.SetActive(false);

    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(scene.FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(scene.FindWithTag("Finish"), nullptr);
    hidden.SetActive(true);
    EXPECT_EQ(scene.FindWithTag("Finish"), &deep);
    // The search upwards begins with the object itself.
    EXPECT_EQ(deep.GetComponentInParent<Recorder>(), deep.GetComponent<Recorder>());
    EXPECT_EQ(scene.Find("root/hidden/deep"), &deep);
    EXPECT_EQ(deep.Path(), "root/hidden/deep");
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 1u);
}

// Destroying a asks for b, and destroying b asks for c. One frame must clear all three, so
// requests made during the end-of-frame work belong to the same frame.
TEST_F(SceneTest, OnDestroyMayDestroyMoreAndEverythingGoesAtTheEndOfTheFrame) {
    class Chain : public Component {
    public:
        Handle<GameObject> Next;
        void OnDestroy() override {
            // Reads null in c, whose Next was never set, and that ends the chain.
            if (auto* next = Next.TryGet()) GetScene()->Destroy(*next);
        }
    };
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    auto& c = scene.CreateObject("c");
    a.AddComponent<Chain>().Next = &b;
    b.AddComponent<Chain>().Next = &c;
    scene.Destroy(a);
    Frames();
    EXPECT_TRUE(scene.Roots().empty());
}

}  // namespace
}  // namespace EngineTest
