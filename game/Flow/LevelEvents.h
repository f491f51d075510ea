#pragma once
// Records of a level's life, published on the MessageBus.

#include <cstdint>

#include "Models/Upgrade/AccessoryType.h"
#include "Utility/GameEvent.h"
#include "engine/core/Serialization.h"

namespace Vorel::Flow {

/// Normal channel: the sale was shown; the level is won.
struct LevelWinEvent : GameEvent {
    int32_t Bonus = 0;  ///< bonus score reached
    static void Fields(Engine::FieldListOf<LevelWinEvent>& f) { f.Add("Bonus", &LevelWinEvent::Bonus); }
};

/// Normal channel: a hazard was touched; the level is failed.
struct LevelFailEvent : GameEvent {
    static void Fields(Engine::FieldListOf<LevelFailEvent>&) {}
};

/// Normal channel: asks the level to start its bonus stage.
struct BonusStartEvent : GameEvent {
    static void Fields(Engine::FieldListOf<BonusStartEvent>&) {}
};

/// Normal channel: the runner reached the end of the track.
struct RunnerFinishedEvent : GameEvent {
    static void Fields(Engine::FieldListOf<RunnerFinishedEvent>&) {}
};

/// Persistent channel: the player takes the sale money.
struct AddMoneyEvent : GameEvent {
    int32_t Amount = 0;  ///< money to add
    static void Fields(Engine::FieldListOf<AddMoneyEvent>& f) { f.Add("Amount", &AddMoneyEvent::Amount); }
};

/// Normal channel: the gem picked up an accessory at the accessory gate.
struct SetAccessoryEvent : GameEvent {
    Models::Upgrade::AccessoryType Accessory = Models::Upgrade::AccessoryType::RING;
    static void Fields(Engine::FieldListOf<SetAccessoryEvent>& f) { f.Add("Accessory", &SetAccessoryEvent::Accessory); }
};

/// Normal channel: the judged sale, its three marks and their maxima.
struct ShowBonusEvent : GameEvent {
    float Color = 0, ColorMax = 0, Cut = 0, CutMax = 0, Ornament = 0, OrnamentMax = 0;
    int32_t Total = 0;  ///< Color + Cut + Ornament
    static void Fields(Engine::FieldListOf<ShowBonusEvent>& f) {
        f.Add("Color", &ShowBonusEvent::Color);
        f.Add("ColorMax", &ShowBonusEvent::ColorMax);
        f.Add("Cut", &ShowBonusEvent::Cut);
        f.Add("CutMax", &ShowBonusEvent::CutMax);
        f.Add("Ornament", &ShowBonusEvent::Ornament);
        f.Add("OrnamentMax", &ShowBonusEvent::OrnamentMax);
        f.Add("Total", &ShowBonusEvent::Total);
    }
};

}  // namespace Vorel::Flow
