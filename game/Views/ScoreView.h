#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/reactive/TimerHandle.h"
#include "engine/ui/Text.h"

namespace Vorel::Models {
class PlayerBase;
}

namespace Vorel::Views {

/// The gem's value on the HUD ("Value: " and a number), counting to each new value:
/// green while it rises, red while it falls (or stays), white once it arrives.
class ScoreView : public Engine::Component {
public:
    float LerpSpeed = 2;  ///< count progress per second: a count lasts 1 / LerpSpeed seconds

    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f) {
        f.Add("LerpSpeed", &ScoreView::LerpSpeed);
        f.Add("_text", &ScoreView::_text);
        f.Add("_score", &ScoreView::_score);
    }

    /// Follows the body's Score from its current value on, for the life of this view.
    void Bind(Models::PlayerBase& player);
    /// The number shown now.
    int32_t Shown() const { return _score; }

protected:
    void Awake() override;

private:
    void OnScoreChanged(int32_t target);
    void Tint(const Engine::Rgba& color);
    void WriteNumber();

    Engine::Handle<Engine::Text> _text;  ///< found among the children at creation
    int32_t _score = 0;                  ///< the value shown now
    Engine::TimerHandle _d;              ///< the running count, so a new change can stop it
};

}  // namespace Vorel::Views
