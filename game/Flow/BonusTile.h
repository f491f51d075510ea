#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/reactive/TimerHandle.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"

namespace Vorel::Flow {

/// One tile of the bonus row: a carat value, a base colour, and the colour
/// animations of a pass (blink) and of the best tile (an endless pulse).
class BonusTile : public Engine::Component {
public:
    Engine::Handle<Engine::Renderer> Mesh;  ///< the visible mesh; its own "_BaseColor" is what the animations write
    int32_t Score = 0;                      ///< the tile's value in carats, given by Init

    static void Fields(Engine::FieldList& f) {
        f.Add("Mesh", &BonusTile::Mesh);
        f.Add("_passColor", &BonusTile::_passColor);
        f.Add("_passLerpColor", &BonusTile::_passLerpColor);
        f.Add("_bestColor", &BonusTile::_bestColor);
        f.Add("Score", &BonusTile::Score);
        // Listed too so that a copy of a tile, or a dump of one, keeps what Init and SetTarget gave it.
        f.Add("_color", &BonusTile::_color);
        f.Add("_target", &BonusTile::_target);
        f.Add("_active", &BonusTile::_active);
    }

    /// Sets the value and base colour, and labels the tile's texts "<score> CARAT".
    void Init(int32_t score, Engine::Rgba color);
    /// Remembers the transform the tile relates to; nothing reads it yet.
    void SetTarget(Engine::GameObject& target);
    /// Starts CoBlink(`duration`) on this tile.
    void Blink(float duration);
    /// Fades to the pass colour in `duration` / 2 seconds, holds 0.1 s, then settles
    /// into the passed colour over `duration` seconds.
    Engine::Routine CoBlink(float duration);
    /// Starts the endless pulse of the best tile: 1 s towards the best colour, 1 s back.
    void SetBest();

    Engine::Rgba BaseColor() const { return _color; }
    bool IsActive() const { return _active; }
    Engine::GameObject* Target() const { return _target.TryGet(); }

protected:
    void OnDestroy() override { _d.Cancel(); }

private:
    void OnPlayerEnter() { Blink(1); }
    void SetColor(const Engine::Rgba& color);

    Engine::Rgba _passColor;      ///< flashed when the gem passes
    Engine::Rgba _passLerpColor;  ///< a passed tile settles in this
    Engine::Rgba _bestColor;      ///< the best tile pulses towards this
    Engine::Rgba _color;          ///< the base colour, given by Init
    Engine::Handle<Engine::GameObject> _target;
    bool _active = false;
    Engine::TimerHandle _d;       ///< the running pulse
};

}  // namespace Vorel::Flow
