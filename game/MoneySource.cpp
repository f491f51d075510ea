/*
 * Clones the icon template under the game screen and starts each clone on its flight. The screen
 * is looked up once, in Awake, so emitting needs that search to have succeeded.
 */
#include "MoneySource.h"

#include "Money.h"
#include "Views/GameView.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

void MoneySource::Awake() { _gm = GetScene()->FindObjectOfType<Vorel::Views::GameView>(); }

void MoneySource::EmitMoney(int32_t amount) {
    if (amount <= 0) return;
    auto* screen = _gm.TryGet();
    auto* icon = MoneyTemplate.TryGet();
    // Checked before the loop, so an icon without a Money stops the whole batch.
    if (!screen || !icon || !icon->GetComponent<Money>()) {
        Engine::Log::Error("The money source needs a game screen and a money icon template!");
        return;
    }
    Engine::GameObject& parent = screen->Owner();
    for (int32_t i = 0; i < amount; ++i) {
        Engine::GameObject& copy = GetScene()->Instantiate(*icon, &parent);
        copy.SetSiblingIndex(static_cast<int>(parent.ChildCount()) - 1);  // drawn above its siblings
        copy.GetComponent<Money>()->Init(Initial, Target);
    }
}
