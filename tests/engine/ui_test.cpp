/*
 * Tests the UI layer from layout to clicks: rects and canvas scaling, hit testing across canvases,
 * inherited group settings, button clicks, clamped fields and type registration. Layout and
 * scaling are checked by calling the components directly, against tables of worked rects. Clicks
 * are checked by driving a whole world: a scripted finger source feeds the input system, a world
 * step advances one frame, and the listeners on the buttons record what came out. A change to the
 * finger script is therefore seen only after the next step, so presses and releases need a frame
 * each. Coordinates start at the bottom left with y growing upward, on the screen as on the
 * canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Text3D.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

using Engine::Button;
using Engine::Canvas;
using Engine::CanvasGroup;
using Engine::Finger;
using Engine::GameObject;
using Engine::Graphic;
using Engine::Image;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vec2;
using Lines = std::vector<std::string>;

namespace {

// Compares corners with a tolerance, because anchors, pivots and canvas scales go through float
// arithmetic and an exact comparison would fail on rounding alone.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.Min.x, expected.Min.x, 1e-3f);
    EXPECT_NEAR(actual.Min.y, expected.Min.y, 1e-3f);
    EXPECT_NEAR(actual.Max.x, expected.Max.x, 1e-3f);
    EXPECT_NEAR(actual.Max.y, expected.Max.y, 1e-3f);
}

// Shared world for the touch tests. Members are built in declaration order, so the world must stay
// above the references taken from it, and the log capture comes first so that it exists before the
// world and outlives it.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        // The body runs after all members are built, so the source, though declared last, already
        // exists when it is handed to the input system.
        Engine::RegisterUiTypes();
        input.SetSource(source);
    }

    GameObject& MakeCanvas(const char* name, int sortOrder = 0) {
        GameObject& o = scene.CreateObject(name);
        o.AddComponent<Canvas>().SortOrder = sortOrder;
        return o;
    }
    /// An element over `min` .. `min + size` of its parent's rect.
    GameObject& Box(GameObject& parent, const char* name, Vec2 min, Vec2 size) {
        GameObject& o = scene.CreateObject(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        // With both anchors and the pivot at zero, the position is the offset of the lower left
        // corner from the parent's lower left corner and SizeDelta is the plain size. For example,
        // min {100, 100} and size {300, 100} give 100..400 by 100..200 inside a parent at the
        // origin.
        rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
        rect.AnchoredPosition = min;
        rect.SizeDelta = size;
        return o;
    }
    GameObject& ImageBox(GameObject& parent, const char* name, Vec2 min, Vec2 size) {
        GameObject& o = Box(parent, name, min, size);
        o.AddComponent<Image>();
        return o;
    }
    // Turns the hit into the name of the object that owns the graphic, or "-" when nothing takes
    // the touch, so that cases can compare plain strings without handling null.
    std::string Hit(Vec2 screen) const {
        Graphic* g = ui.HitTest(screen);
        return g ? g->Owner().Name : "-";
    }
    void Frame() { world.Step(1.0f / 60.0f); }
    /// A finger down at `down`, dragged to `up` and lifted there.
    void Tap(Vec2 down, Vec2 up) {
        // Each stage gets its own frame, so the press is handled at the first point before the
        // finger moves, and the finger has reached the second point before it lifts.
        source->Press(0, down);
        Frame();
        source->MoveTo(0, up);
        Frame();
        source->Release(0);
        Frame();
    }

    Engine::LogCapture log;
    Engine::World world;
    Engine::Scene& scene = world.GetScene();
    Engine::InputSystem& input = world.Get<Engine::InputSystem>();
    Engine::UiSystem& ui = world.Get<Engine::UiSystem>();
    // Ownership is shared with the input system: the fixture keeps its handle to go on scripting
    // the finger while the input system reads from the same object.
    std::shared_ptr<Engine::ScriptedFingerSource> source = std::make_shared<Engine::ScriptedFingerSource>();
};

// ---- layout -------------------------------------------------------------------

TEST(RectTransformTest, AnchorsAndPivotPlaceTheRectInItsParent) {
    struct Case {
        const char* Name;
        Vec2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
        Rect Expected;
    };
    // The parent is 1000 by 2000 units, which makes the anchor fractions in the cases easy to
    // follow.
    const Rect parent{{100, 200}, {1100, 2200}};  // off the origin, so a missing parent.Min shows
    // The size is the anchored span plus SizeDelta, and the pivot picks the point of both the span
    // and the element that AnchoredPosition separates. In "bottom bar" the span is 1000 wide and 0
    // high, so the size is 900 by 80. The pivot point sits at x = 600 and y = 200 + 30, which
    // gives x 150..1050 and y 230..310.
    const Case cases[] = {
        {"centred point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {{550, 1175}, {650, 1225}}},
        {"top-right corner hug", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 100}, {{990, 2080}, {1090, 2180}}},
        {"pivot off centre", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 50}, {{600, 1150}, {700, 1200}}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, parent},
        {"stretch with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {{110, 220}, {1090, 2180}}},
        {"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {-100, 80}, {{150, 230}, {1050, 310}}},
        {"stretch moved by pivot", {0, .5f}, {1, .5f}, {0, .5f}, {40, 0}, {0, 60}, {{140, 1170}, {1140, 1230}}},
    };
    Engine::World world;
    GameObject& o = world.GetScene().CreateObject("o");
    auto& rect = o.AddComponent<RectTransform>();
    // One transform is reused, so each case must set all five inputs or it would inherit values
    // from the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        rect.AnchorMin = c.AnchorMin;
        rect.AnchorMax = c.AnchorMax;
        rect.Pivot = c.Pivot;
        rect.AnchoredPosition = c.Position;
        rect.SizeDelta = c.SizeDelta;
        ExpectRect(rect.RectIn(parent), c.Expected);
    }
}

TEST(CanvasTest, ScreenIsMappedByTheLimitingAxisOrByMatchingWidthOrHeight) {
    using Engine::ScreenMatchMode;
    struct Case {
        Vec2 Screen;
        ScreenMatchMode Mode;
        float Match;
        float Scale;
        Vec2 CanvasSize;
    };
    const auto matched = ScreenMatchMode::MatchWidthOrHeight;
    const auto expand = ScreenMatchMode::Expand;
    // The expected sizes follow from a reference of 1080 by 1920: the canvas size is the screen
    // size divided by the scale. A 1080 by 2400 screen matched on height has scale 2400 / 1920 =
    // 1.25 and is 1080 / 1.25 = 864 wide. Halfway between the axes the scales combine by geometric
    // mean, so 2 and 1 give the square root of 2, not 1.5.
    const Case cases[] = {
        {{1080, 1920}, matched, 0, 1, {1080, 1920}},
        {{540, 960}, matched, 0, 0.5f, {1080, 1920}},
        {{1080, 2400}, matched, 0, 1, {1080, 2400}},          // a taller phone gains height
        {{1080, 2400}, matched, 1, 1.25f, {864, 1920}},       // ... or loses width when height is matched
        {{2160, 1920}, matched, 0.5f, std::sqrt(2.0f), {2160 / std::sqrt(2.0f), 1920 / std::sqrt(2.0f)}},
        {{2160, 1920}, matched, 7, 1, {2160, 1920}},          // the match is clamped to 1
        // By the limiting axis the whole reference always fits, whatever the match says.
        {{540, 960}, expand, 1, 0.5f, {1080, 1920}},
        {{1080, 2400}, expand, 1, 1, {1080, 2400}},           // tall: width limits, height is gained
        {{1920, 1080}, expand, 0, 0.5625f, {1920 / 0.5625f, 1920}}, // wide: height limits, width is gained
        {{390, 844}, expand, 0, 390.0f / 1080, {1080, 844 * 1080 / 390.0f}},
    };
    Engine::World world;
    auto& input = world.Get<Engine::InputSystem>();
    auto& canvas = world.GetScene().CreateObject("c").AddComponent<Canvas>();
    EXPECT_EQ(canvas.MatchMode, expand) << "a canvas keeps the whole reference on screen unless told otherwise";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Screen.x << "x" << c.Screen.y << " match " << c.Match);
        // The canvas was made before the screen size changes, so its scale has to follow the input
        // system's current size and not one remembered from creation.
        input.SetScreenSize(c.Screen);
        canvas.MatchMode = c.Mode;
        canvas.SetMatchWidthOrHeight(c.Match);
        EXPECT_NEAR(canvas.ScaleFactor(), c.Scale, 1e-4f);
        ExpectRect(canvas.CanvasRect(), {{0, 0}, c.CanvasSize});
        // The middle of the screen must land in the middle of the canvas. On a 540 wide screen at
        // scale 0.5, pixel 270 becomes unit 540.
        Vec2 centre = canvas.ScreenToCanvas(c.Screen * 0.5f);
        EXPECT_NEAR(centre.x, c.CanvasSize.x / 2, 1e-2f);
    }
}

TEST_F(UiTest, NestedRectsFollowTheirParentsUpToTheCanvas) {
    // The axis scales are 540 / 1080 = 0.5 and 1200 / 1920 = 0.625. The default mode takes the
    // smaller one, so the height grows to 1200 / 0.5 = 2400.
    input.SetScreenSize({540, 1200});  // canvas of 1080 x 2400 units
    GameObject& canvas = MakeCanvas("Canvas");
    canvas.AddComponent<RectTransform>().SizeDelta = {5, 5};  // a root canvas ignores its own rect
    GameObject& top = scene.CreateObject("Top", &canvas);
    auto& topRect = top.AddComponent<RectTransform>();
    topRect.AnchorMin = {0, 0.5f};
    topRect.AnchorMax = {1, 1};
    topRect.SizeDelta = {0, 0};
    GameObject& holder = scene.CreateObject("Holder", &top);  // no rect: takes its parent's
    // The offset counts from the rect that the holder passes on, whose lower edge is at 1200, so
    // the badge starts at y = 1200 + 30 and ends at 1290.
    GameObject& badge = Box(holder, "Badge", {20, 30}, {100, 60});

    ExpectRect(RectTransform::RectOf(canvas), {{0, 0}, {1080, 2400}});
    ExpectRect(topRect.WorldRect(), {{0, 1200}, {1080, 2400}});
    ExpectRect(RectTransform::RectOf(holder), {{0, 1200}, {1080, 2400}});
    auto& badgeRect = *badge.GetComponent<RectTransform>();
    ExpectRect(badgeRect.WorldRect(), {{20, 1230}, {120, 1290}});
    EXPECT_TRUE(badgeRect.Contains({120, 1290}));  // edges are inside
    EXPECT_FALSE(badgeRect.Contains({121, 1250}));

    // A canvas inside another is laid out as an element, and is not a root.
    GameObject& inner = Box(top, "Inner", {0, 0}, {50, 50});
    auto& innerCanvas = inner.AddComponent<Canvas>();
    EXPECT_FALSE(innerCanvas.IsRoot());
    ExpectRect(RectTransform::RectOf(inner), {{0, 1200}, {50, 1250}});
    // The whole list is compared, so the nested canvas must be absent from it and not merely
    // sorted later.
    EXPECT_EQ(ui.CanvasesInDrawOrder(), std::vector<Canvas*>{canvas.GetComponent<Canvas>()});
}

// ---- hits ----------------------------------------------------------------------

TEST_F(UiTest, TouchHitsTheTopmostElementThatTakesTouches) {
    // Made first but sorted above: the overlay covers the top-left corner.
    GameObject& overlay = MakeCanvas("Overlay", 5);
    ImageBox(overlay, "Popup", {0, 1800}, {100, 120});
    GameObject& hud = MakeCanvas("Hud", 0);
    GameObject& back = ImageBox(hud, "Back", {0, 0}, {600, 1920});
    ImageBox(back, "BackChild", {400, 400}, {300, 100});  // sticks out of its parent; drawn over Back
    ImageBox(hud, "Front", {500, 0}, {580, 1000});        // later sibling: over Back and BackChild
    GameObject& label = Box(hud, "Label", {0, 0}, {1080, 1920});
    label.AddComponent<Engine::Text>().Value = "level 1";  // texts let touches through by default

    struct Case {
        Vec2 Point;
        const char* Expected;
    };
    // Points are given in canvas units, which works because the screen is at scale 1 here. At
    // {550, 450} Back, BackChild and Front all overlap and the later sibling wins. At {650, 1200}
    // only the label covers the point, and it lets the touch through.
    const Case cases[] = {
        {{50, 1900}, "Popup"},        {{50, 1700}, "Back"},       {{450, 450}, "BackChild"},
        {{550, 450}, "Front"},        {{650, 450}, "Front"},      {{650, 1200}, "-"},
        {{500, 1000}, "Front"},       // the shared corner goes to the element on top
        {{1080, 0}, "Front"},         {{1081, 0}, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hit(c.Point), c.Expected) << c.Point.x << "," << c.Point.y;

    // The label is the last child of the Hud and covers all of it, so once it takes touches it
    // wins there. Lowering the overlay's sort order below the Hud's then hides the popup behind it
    // as well.
    label.GetComponent<Engine::Text>()->RaycastTarget = true;
    EXPECT_EQ(Hit({650, 1200}), "Label");
    overlay.GetComponent<Canvas>()->SortOrder = -1;
    EXPECT_EQ(Hit({50, 1900}), "Label");
}

TEST_F(UiTest, HiddenDisabledAndPassThroughElementsDoNotStopTouches) {
    GameObject& canvas = MakeCanvas("Canvas");
    ImageBox(canvas, "Back", {0, 0}, {1080, 1920});
    GameObject& panel = ImageBox(canvas, "Panel", {0, 0}, {1080, 1920});
    GameObject& inner = ImageBox(panel, "Inner", {100, 100}, {200, 200});
    const Vec2 onInner{150, 150};
    EXPECT_EQ(Hit(onInner), "Inner");

    auto& group = panel.AddComponent<CanvasGroup>();
    // The setting reaches the whole subtree, so both Panel and Inner drop out and the touch falls
    // through to Back, a sibling outside the group.
    group.BlocksRaycasts = false;
    // A group of its own that takes touches cannot undo the one above it.
    inner.AddComponent<CanvasGroup>().BlocksRaycasts = true;
    EXPECT_EQ(Hit(onInner), "Back");
    group.SetEnabled(false);  // a disabled group has no say
    EXPECT_EQ(Hit(onInner), "Inner");
    group.SetEnabled(true);
    group.BlocksRaycasts = true;

    // Inner stays inactive from here on, so the remaining steps peel away Panel and finally the
    // whole canvas. Each step builds on the state left by the one before.
    inner.SetActive(false);
    EXPECT_EQ(Hit(onInner), "Panel");
    panel.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(Hit(onInner), "Back");
    panel.GetComponent<Image>()->SetEnabled(true);
    panel.GetComponent<Image>()->RaycastTarget = false;
    EXPECT_EQ(Hit(onInner), "Back");
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Hit(onInner), "-");
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& screen = Box(canvas, "Screen", {0, 0}, {10, 10});
    GameObject& panel = Box(screen, "Panel", {0, 0}, {10, 10});
    auto& outer = screen.AddComponent<CanvasGroup>();
    auto& inner = panel.AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.4f);
    // The effective alpha is the product of the enabled groups on the way up: 0.5 * 0.4 = 0.2. The
    // leaf below has no group of its own and gets the same product from its ancestors.
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(Box(panel, "Leaf", {0, 0}, {1, 1})), 0.2f);
    outer.SetEnabled(false);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.4f);
    outer.SetEnabled(true);
    // The setter clamps 3 to 1. Without that the inner group would come out at 3 * 0.4 = 1.2 and
    // not 0.4.
    outer.SetAlpha(3);
    EXPECT_FLOAT_EQ(outer.Alpha(), 1);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.4f);
}

// ---- buttons -------------------------------------------------------------------

class ButtonTest : public UiTest {
protected:
    ButtonTest()
        : canvas(MakeCanvas("Canvas")),
          play(ImageBox(canvas, "Play", {100, 100}, {300, 100})),
          retry(ImageBox(canvas, "Retry", {600, 100}, {300, 100})) {
        // The caption covers the whole Play button and takes touches, so a tap on Play hits the
        // text first. A click therefore has to be passed from the hit graphic up to the button on
        // its parent.
        Box(play, "Caption", {0, 0}, {300, 100}).AddComponent<Engine::Text>().RaycastTarget = true;
        for (GameObject* o : {&play, &retry}) {
            auto& button = o->AddComponent<Button>();
            // The pointer is captured by value, since the loop variable is gone by the time a
            // click arrives.
            button.AddListener([this, o] { clicks.push_back(o->Name); });
        }
    }
    Button& PlayButton() { return *play.GetComponent<Button>(); }

    GameObject& canvas;
    GameObject& play;
    GameObject& retry;
    Lines clicks;
    const Vec2 onPlay{150, 150};
    const Vec2 onRetry{650, 150};
    const Vec2 onNothing{500, 1000};
};

// Each case compares the full list of clicks, so a double click or a click on the wrong button
// fails as surely as a missing one. The drag case ends at {350, 200}, exactly on the button's top
// edge, which counts as inside.
TEST_F(ButtonTest, ClickNeedsTheSameButtonAtDownAndUp) {
    struct Case {
        const char* Name;
        Vec2 Down, Up;
        Lines Clicks;
    };
    const Case cases[] = {
        {"tap", onPlay, onPlay, {"Play"}},
        {"drag within the button", onPlay, onPlay + Vec2(200, 50), {"Play"}},
        {"press one, release on another", onPlay, onRetry, {}},
        {"press outside, release on it", onNothing, onPlay, {}},
        {"slide off", onRetry, onNothing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        clicks.clear();
        Tap(c.Down, c.Up);
        EXPECT_EQ(clicks, c.Clicks);
    }
}

TEST_F(ButtonTest, NonInteractableButtonsIgnoreTaps) {
    // The group sits on the canvas, an ancestor of the button, so the "group off" case checks that
    // being non-interactable is inherited.
    auto& group = canvas.AddComponent<CanvasGroup>();
    struct Case {
        const char* Name;
        bool Button, Group, DisableDuringPress;
        bool Clicks;
    };
    const Case cases[] = {
        {"interactable", true, true, false, true},
        {"button off", false, true, false, false},
        {"group off", true, false, false, false},
        {"switched off while held", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        clicks.clear();
        // Both flags are set again for each case, because an earlier one may have left them off.
        // The last case starts interactable, so the press is accepted and only the state at
        // release can stop the click.
        PlayButton().Interactable = c.Button;
        group.Interactable = c.Group;
        source->Press(0, onPlay);
        Frame();
        if (c.DisableDuringPress) PlayButton().Interactable = false;
        source->Release(0);
        Frame();
        EXPECT_EQ(clicks.size(), c.Clicks ? 1u : 0u);
    }
}

TEST_F(ButtonTest, ListenersAddedDuringAClickWaitForTheNextOne) {
    int late = 0;
    PlayButton().AddListener([&] {
        // This adds to the listener list while the button is going through it. The first tap
        // leaves one late listener behind, the second runs it once and adds another, hence the
        // count of 1 after two taps.
        PlayButton().AddListener([&] { ++late; });
    });
    Tap(onPlay, onPlay);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(clicks, Lines{"Play"});
    Tap(onPlay, onPlay);
    EXPECT_EQ(late, 1);
    PlayButton().RemoveAllListeners();
    Tap(onPlay, onPlay);
    // Still two clicks after three taps: removing the listeners also drops the one that the
    // fixture added.
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ButtonTest, ButtonDestroyedWhileHeldDoesNotClick) {
    source->Press(0, onPlay);
    Frame();
    // The finger is still down on the button, so the UI must not reach for the destroyed object
    // when the release comes. The fixture's reference to it must not be used after this line
    // either.
    scene.DestroyImmediate(play);
    source->Release(0);
    Frame();
    EXPECT_TRUE(clicks.empty());
}

// Gameplay subscribes before any canvas exists (the runner in its first frame); it
// must still see the UI's mark, so that a tap on a button does not also steer.
TEST(UiSystemTest, FingerIsMarkedBeforeGameplaySeesIt) {
    Engine::RegisterUiTypes();
    Engine::World world;
    auto source = std::make_shared<Engine::ScriptedFingerSource>();
    auto& input = world.Get<Engine::InputSystem>();
    input.SetSource(source);
    std::vector<bool> overUi;
    input.OnFingerDown().Subscribe([&](Finger& f) { overUi.push_back(f.StartedOverUi); });

    GameObject& canvas = world.GetScene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();  // brings the UI system in
    GameObject& button = world.GetScene().CreateObject("Button", &canvas);
    auto& rect = button.AddComponent<RectTransform>();
    // Size and pivot keep their defaults. The test relies on the resulting rect covering {50, 50}
    // but not {500, 500}.
    rect.AnchorMin = rect.AnchorMax = {0, 0};
    button.AddComponent<Image>();

    source->Press(0, {50, 50});
    source->Press(1, {500, 500});
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(overUi, (std::vector<bool>{true, false}));
}

// ---- fields --------------------------------------------------------------------

TEST(UiFieldsTest, FillAmountAndAlphaStayInRangeWhetherSetOrLoaded) {
    struct Case {
        float Given, Stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN needs a case of its own because every ordered comparison with it is false, so a simple
    // clamp could let it through. It has to be stored as 0.
    const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 1}, {nan, 0}};
    Image image;
    CanvasGroup group;
    const auto* fill = Engine::TypeOf<Image>().FindField("FillAmount");
    const auto* alpha = Engine::TypeOf<CanvasGroup>().FindField("Alpha");
    ASSERT_TRUE(fill && alpha);
    Engine::ReadContext ctx("ui_test.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Given);
        image.SetFillAmount(c.Given);
        EXPECT_EQ(image.FillAmount(), c.Stored);
        group.SetAlpha(c.Given);
        EXPECT_EQ(group.Alpha(), c.Stored);
        if (std::isnan(c.Given)) continue;  // JSON has no NaN
        // The setter has just stored the expected value, so the field is moved away from it first.
        // Otherwise a load that did nothing would pass.
        image.SetFillAmount(0.5f);
        fill->Read(image, Engine::Json(c.Given), ctx);
        EXPECT_EQ(image.FillAmount(), c.Stored);
        alpha->Read(group, Engine::Json(c.Given), ctx);
        EXPECT_EQ(group.Alpha(), c.Stored);
    }
}

TEST(UiFieldsTest, TypesAreRegisteredByNameWithTheirDefaults) {
    Engine::RegisterUiTypes();
    Engine::RegisterUiTypes();  // a second call is harmless
    for (const char* name : {"Canvas", "RectTransform", "Image", "Text", "Button", "CanvasGroup", "Text3D"}) {
        const Engine::TypeInfo* type = Engine::TypeRegistry::Find(name);
        // The assertion ends the test here when a type is missing, before the null pointer is used
        // on the next lines.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->Name, name);
        ASSERT_NE(type->Create, nullptr) << name;
    }
    auto image = Engine::TypeRegistry::Find("Image")->Create();
    auto text = Engine::TypeRegistry::Find("Text")->Create();
    // Casting to a reference throws when the type is wrong, so this also checks that each name
    // creates its own component. Images take touches by default and texts do not.
    EXPECT_TRUE(dynamic_cast<Image&>(*image).RaycastTarget);
    EXPECT_FALSE(dynamic_cast<Engine::Text&>(*text).RaycastTarget);
    EXPECT_NE(Engine::TypeOf<Engine::Text3D>().FindField("FontSize"), nullptr);
}

// A system whose constructor asks for a system made later than itself grows the
// world's list of systems while it is being stored (the UI system does this with input).
struct InnerSystem : Engine::ISystem {
    explicit InnerSystem(Engine::World&) {}
    int Value = 42;
};
// Keeps a reference to the other system, so systems must stay at the same address when the world's
// list grows.
struct OuterSystem : Engine::ISystem {
    explicit OuterSystem(Engine::World& world) : Inner(world.Get<InnerSystem>()) {}
    InnerSystem& Inner;
};

TEST(UiSystemTest, SystemMayAskForAnotherInItsConstructor) {
    Engine::World world;
    OuterSystem& outer = world.Get<OuterSystem>();
    // Asking again must return the instance made during construction. A second copy would leave
    // the outer system talking to a different object than everyone else.
    EXPECT_EQ(&outer.Inner, &world.Get<InnerSystem>());
    EXPECT_EQ(&outer, &world.Get<OuterSystem>());
    EXPECT_EQ(outer.Inner.Value, 42);
}

}  // namespace
