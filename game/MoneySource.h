#pragma once
// The emitter of the claim's money icons, placed in the screen layout; the icons
// are a show only, the money itself arrives through the bus.

#include <cstdint>

#include "engine/core/GameObject.h"

namespace Vorel::Views {
class GameView;
}

class MoneySource : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> MoneyTemplate;  ///< one icon: a UI element with a Money
    Engine::Vec2 Target{0, 0};   ///< where the icons fly (the money counter), screen shares
    Engine::Vec2 Initial{0, 0};  ///< where the icons start, screen shares

    static void Fields(Engine::FieldList& f) {
        f.Add("MoneyTemplate", &MoneySource::MoneyTemplate);
        f.Add("Target", &MoneySource::Target);
        f.Add("Initial", &MoneySource::Initial);
    }

    /// Creates `amount` icons on top of the game screen and starts each on its flight;
    /// none for zero or less.
    void EmitMoney(int32_t amount);

protected:
    /// Finds the game screen the icons are made on.
    void Awake() override;

private:
    Engine::Handle<Vorel::Views::GameView> _gm;
};
