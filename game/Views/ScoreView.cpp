/*
 * Animates the displayed number toward each new score. A change starts a per-frame count from the
 * number on screen, tinted by direction, and the frame that passes the end restores white and
 * stops the timer. `_score` is both the number shown and the start of the next count, so an
 * interrupted count carries on from where it stood.
 */
#include "Views/ScoreView.h"

#include <memory>
#include <string>

#include "Models/PlayerBase.h"
#include "Utility/Utils.h"
#include "engine/frame/World.h"

namespace Vorel::Views {

namespace {
const Engine::Rgba c_rising{0, 1, 0, 1};
const Engine::Rgba c_falling{1, 0, 0, 1};
const Engine::Rgba c_settled{1, 1, 1, 1};

/// One count, from the number on screen when the change came to the new value.
struct Count {
    float T = 0;
    int32_t S = 0;
    int32_t Target = 0;
};
}  // namespace

void ScoreView::Awake() {
    if (!_text) _text = GetComponentInChildren<Engine::Text>();
}

void ScoreView::Bind(Models::PlayerBase& player) {
    player.Score.Subscribe([this](int32_t value) { OnScoreChanged(value); }, this);
}

void ScoreView::OnScoreChanged(int32_t target) {
    // Shared, because the callback's captures are const, yet T must advance between frames.
    auto count = std::make_shared<Count>(Count{0, _score, target});
    Tint(_score < target ? c_rising : c_falling);
    _d.Cancel();
    _d = Engine::World::Current().Timers().EveryFrame(
        [this, count] {
            count->T += Engine::Time::DeltaTime() * LerpSpeed;
            _score = Utility::Utils::LerpInt(count->S, count->Target, count->T);
            WriteNumber();
            // With LerpSpeed 2 and 0.1 s frames, T grows by 0.2 a frame.
            if (count->T > 1) {
                Tint(c_settled);
                _d.Cancel();
            }
        },
        this);
}

void ScoreView::Tint(const Engine::Rgba& color) {
    if (auto* text = _text.TryGet()) text->Color = color;
}

void ScoreView::WriteNumber() {
    if (auto* text = _text.TryGet()) text->Value = "Value: " + std::to_string(_score);
}

}  // namespace Vorel::Views
