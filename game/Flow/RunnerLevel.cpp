/*
 * Connects a runner level to its surroundings: on waking it hands the order picture to the order
 * view and subscribes to the runner's finish, which later starts the bonus stage.
 */
#include "Flow/RunnerLevel.h"

#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"
#include "Views/GameView.h"
#include "Views/OrderView.h"

namespace Vorel::Flow {

void RunnerLevel::Awake() {
    LevelBase::Awake();
    if (auto* order = GetScene()->FindObjectOfType<Views::OrderView>()) order->Bind(_sprite);
    Utility::MessageBus::OnEvent<RunnerFinishedEvent>().Subscribe(
        [this](const RunnerFinishedEvent&) { StartBonus(); }, this);
}

void RunnerLevel::Update() {
    if (!_isPlaying) return;
    auto* view = _gameView.TryGet();
    auto* controller = _controller.TryGet();
    // Either handle may be empty, and the progress then goes unshown.
    if (view && controller) view->UpdateProgress(controller->GetProgress());
}

void RunnerLevel::StartBonus() {
    LevelBase::StartBonus();
    if (auto* controller = _controller.TryGet()) controller->SetActive(false);
}

}  // namespace Vorel::Flow
