// What moves on the screens only for looks: buttons that pop in and give under the
// thumb without undoing the screen's own tweens on them, and numbers that count to
// their value and end exactly on it.

#include <gtest/gtest.h>

#include <memory>

#include "Views/ButtonFeel.h"
#include "Views/NumberCounter.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {

using Engine::GameObject;
using Engine::Vec2;

class ScreenMotionTest : public ::testing::Test {
protected:
    ScreenMotionTest() {
        Engine::RegisterUiTypes();
        world.Get<Engine::InputSystem>().SetSource(fingers);
        world.Get<Engine::UiSystem>();
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        screen = &scene.CreateObject("Screen", &canvas);
        screen->AddComponent<Engine::RectTransform>().SizeDelta = {1080, 1920};
        group = &screen->AddComponent<Engine::CanvasGroup>();
        group->SetAlpha(0);
        button = &scene.CreateObject("Button", screen);
        auto& rect = button->AddComponent<Engine::RectTransform>();
        rect.SizeDelta = {400, 150};
        button->AddComponent<Engine::Image>();
        button->AddComponent<Engine::Button>();
        button->AddComponent<Vorel::Views::ButtonFeel>();
    }

    void Frames(int n) { world.Run(n, c_dt); }
    float Scale() const { return button->GetTransform().LocalScale().x; }

    static constexpr float c_dt = 1.0f / 60.0f;
    const Vec2 onButton{540, 960};  ///< the button's middle, in screen pixels
    Engine::LogCapture log;
    Engine::World world;
    Engine::Scene& scene = world.GetScene();
    std::shared_ptr<Engine::ScriptedFingerSource> fingers = std::make_shared<Engine::ScriptedFingerSource>();
    GameObject* screen = nullptr;
    GameObject* button = nullptr;
    Engine::CanvasGroup* group = nullptr;
};

TEST_F(ScreenMotionTest, AButtonPopsInWhenItsScreenShowsAndGivesWhileHeld) {
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(), 1) << "nothing moves while the screen is hidden";
    group->SetAlpha(1);
    Frames(1);
    EXPECT_LT(Scale(), 0.7f) << "it starts small";
    Frames(30);
    EXPECT_NEAR(Scale(), 1, 1e-4f) << "and settles at its own size";

    auto* held = button->GetComponent<Engine::Button>();
    fingers->Press(0, onButton);
    Frames(10);
    EXPECT_TRUE(held->IsHeld());
    EXPECT_NEAR(Scale(), 0.9f, 1e-3f);
    // Lifted somewhere else: no click, but the button lets go all the same.
    fingers->MoveTo(0, {20, 20});
    Frames(1);
    fingers->Release(0);
    Frames(30);
    EXPECT_FALSE(held->IsHeld());
    EXPECT_NEAR(Scale(), 1, 1e-3f);
}

TEST_F(ScreenMotionTest, TheFeelAddsToAPulseTheScreenRunsOnTheSameButton) {
    group->SetAlpha(1);
    Frames(30);
    // A screen's own endless pulse, as the gift panel runs on its claim button, and
    // the same pulse on an object without the feel, to compare with.
    GameObject& twin = scene.CreateObject("Twin", screen);
    twin.AddComponent<Engine::RectTransform>();
    for (GameObject* o : {button, &twin})
        Engine::Tweens::BlendableScaleBy(o->GetTransform(), {0.2f, 0.2f, 0.2f}, 1).SetLoops(-1, Engine::LoopType::Yoyo);
    Frames(30);
    EXPECT_GT(Scale(), 1.05f);
    fingers->Press(0, onButton);
    Frames(10);
    EXPECT_LT(Scale(), twin.GetTransform().LocalScale().x - 0.05f) << "held, it gives";
    fingers->Release(0);
    Frames(40);
    EXPECT_NEAR(Scale(), twin.GetTransform().LocalScale().x, 1e-3f)
        << "the press neither stopped the pulse nor left the button smaller";
}

TEST_F(ScreenMotionTest, ANumberCountsToItsValueAndEndsExactlyOnIt) {
    GameObject& label = scene.CreateObject("Total", screen);
    label.AddComponent<Engine::RectTransform>();
    auto& text = label.AddComponent<Engine::Text>();
    auto& counter = label.AddComponent<Vorel::Views::NumberCounter>();
    counter.Suffix = "$";
    counter.Seconds = 0.5f;
    counter.Delay = 0.25f;
    Frames(1);
    counter.Show(120);
    EXPECT_EQ(text.Value, "120$") << "shown at once";
    counter.CountTo(1337);
    Frames(12);
    EXPECT_EQ(counter.Shown(), 120) << "waiting out its delay";
    Frames(6);
    EXPECT_GT(counter.Shown(), 120);
    EXPECT_LT(counter.Shown(), 1337);
    // A new value halfway counts on from the number on screen, downward too.
    const int32_t midway = counter.Shown();
    counter.CountTo(-40);
    Frames(19);
    EXPECT_LT(counter.Shown(), midway);
    Frames(30);
    EXPECT_EQ(counter.Shown(), -40);
    EXPECT_EQ(text.Value, "-40$");
}

}  // namespace
