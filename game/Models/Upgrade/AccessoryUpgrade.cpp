#include "Models/Upgrade/AccessoryUpgrade.h"

#include "Control/ControlEvents.h"
#include "Flow/LevelEvents.h"
#include "Flow/RunnerLevel.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Haptics.h"
#include "engine/log/Log.h"
#include "engine/spline/SplineFollower.h"

namespace Vorel::Models::Upgrade {

/// One half of the gate as its fields name it.
struct AccessoryUpgrade::Half {
    const char* Name;  ///< "Left" or "Right", as the fields begin
    AccessoryType Type;
    Engine::Renderer* Sprite;
    Engine::Renderer* Grad;
    Engine::Renderer* Mesh;
    Engine::Text3D* Text;
};

void AccessoryUpgrade::Fields(Engine::FieldList& f) {
    UpgradeBase::Fields(f);
    f.Add("Left", &AccessoryUpgrade::Left);
    f.Add("Right", &AccessoryUpgrade::Right);
    f.Add("LeftSprite", &AccessoryUpgrade::LeftSprite);
    f.Add("RightSprite", &AccessoryUpgrade::RightSprite);
    f.Add("LeftGrad", &AccessoryUpgrade::LeftGrad);
    f.Add("RightGrad", &AccessoryUpgrade::RightGrad);
    f.Add("LeftMesh", &AccessoryUpgrade::LeftMesh);
    f.Add("RightMesh", &AccessoryUpgrade::RightMesh);
    f.Add("LeftText", &AccessoryUpgrade::LeftText);
    f.Add("RightText", &AccessoryUpgrade::RightText);
    f.Add("Sprites", &AccessoryUpgrade::Sprites);
    f.Add("CorrectGrad", &AccessoryUpgrade::CorrectGrad);
    f.Add("WrongGrad", &AccessoryUpgrade::WrongGrad);
    f.Add("CorrectColor", &AccessoryUpgrade::CorrectColor);
    f.Add("WrongColor", &AccessoryUpgrade::WrongColor);
}

void AccessoryUpgrade::Awake() {
    const Half left{"Left", Left, LeftSprite.TryGet(), LeftGrad.TryGet(), LeftMesh.TryGet(), LeftText.TryGet()};
    const Half right{"Right", Right, RightSprite.TryGet(), RightGrad.TryGet(), RightMesh.TryGet(), RightText.TryGet()};
    Show(left);
    Show(right);
    const auto* level = GetScene()->FindObjectOfType<Flow::RunnerLevel>(true);
    if (!level) {
        Engine::Log::Error(Owner().Path() + ": the accessory gate finds no runner level to read the order from");
        return;
    }
    // The right half stands for the order unless the left one offers it, even when neither does.
    const bool leftMatches = level->Accessory == Left;
    Mark(left, leftMatches);
    Mark(right, !leftMatches);
}

void AccessoryUpgrade::Show(const Half& half) {
    const std::string side = half.Name;
    if (!half.Sprite) {
        Engine::Log::Error(Owner().Path() + ": the accessory gate has no " + side + "Sprite");
    } else if (!Sprites.ContainsKey(half.Type)) {
        Engine::Log::Error(Owner().Path() + ": the accessory gate has no picture of the " +
                           Utility::KeyText(half.Type));
    } else {
        half.Sprite->GetMaterial().SetTexture("_MainTex", Sprites[half.Type]);
    }
    if (half.Text)
        half.Text->Value = std::string(Engine::EnumToString(half.Type));
    else
        Engine::Log::Error(Owner().Path() + ": the accessory gate has no " + side + "Text");
}

void AccessoryUpgrade::Mark(const Half& half, bool correct) {
    const std::string side = half.Name;
    const Engine::Handle<Engine::Material>& grad = correct ? CorrectGrad : WrongGrad;
    const Engine::Rgba& color = correct ? CorrectColor : WrongColor;
    if (half.Grad && grad)
        half.Grad->SharedMaterial = grad;
    else
        Engine::Log::Error(Owner().Path() + ": the accessory gate has no " + side + "Grad or no " +
                           (correct ? "CorrectGrad" : "WrongGrad"));
    // Its own material instance: every gate is coloured on its own.
    if (half.Mesh)
        half.Mesh->GetMaterial().SetColor("_BaseColor", color);
    else
        Engine::Log::Error(Owner().Path() + ": the accessory gate has no " + side + "Mesh");
    if (half.Text) half.Text->Color = color;
}

void AccessoryUpgrade::OnUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnUpgrade(player);
    const auto* follower = player.GetComponent<Engine::SplineFollower>();
    if (!follower) {
        // Without the gem's place on the track there is no side to choose; leave the run alone.
        Engine::Log::Error(Owner().Path() +
                           ": the gem has no spline follower, so the accessory gate cannot tell its side");
        return;
    }
    Engine::Haptics::Play(Engine::HapticStrength::Soft);
    // Exactly on the centre line counts as left.
    const bool right = follower->MotionOffset.x > 0;
    Control::LockPositionEvent lock;
    lock.Lock = true;
    lock.XPos = right ? c_halfMiddle : -c_halfMiddle;
    Utility::MessageBus::Publish(lock);
    // Owned by nobody: it must free the runner although the gate is gone by then.
    Engine::World::Current().Timers().After(c_snapSeconds,
                                            [] { Utility::MessageBus::Publish(Control::LockPositionEvent{}); });
    Flow::SetAccessoryEvent accessory;
    accessory.Accessory = right ? Right : Left;
    Utility::MessageBus::Publish(accessory);
    // At once, not at the end of the frame: a contact that ends later in this physics
    // pass must find no gate to re-arm, so the gate can never work twice.
    GetScene()->DestroyImmediate(Owner());
    // This component is gone now: touch nothing of it past this line.
}

}  // namespace Vorel::Models::Upgrade
