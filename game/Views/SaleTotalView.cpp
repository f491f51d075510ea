/*
 * Counts each sale's total up from zero on the NumberCounter beside it when a ShowBonusEvent
 * arrives.
 */
#include "Views/SaleTotalView.h"

#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"
#include "Views/NumberCounter.h"

namespace Vorel::Views {

void SaleTotalView::Awake() {
    _counter = GetComponent<NumberCounter>();
    if (auto* counter = _counter.TryGet()) counter->Show(0);
}

void SaleTotalView::Start() {
    Utility::MessageBus::OnEvent<Flow::ShowBonusEvent>().Subscribe(
        [this](const Flow::ShowBonusEvent& ev) {
            if (auto* counter = _counter.TryGet()) {
                // CountTo starts from the number drawn, which would otherwise be the previous
                // sale's total.
                counter->Show(0);
                counter->CountTo(ev.Total);
            }
        },
        this);
}

}  // namespace Vorel::Views
