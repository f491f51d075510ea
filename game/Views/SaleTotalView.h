#pragma once
// The sale's total on the evaluation screen, counted up from nothing when the sale
// is shown. The evaluation screen leaves its total text to the layout; this is the
// layout's way of showing it.

#include "engine/core/GameObject.h"

namespace Vorel::Flow {
struct ShowBonusEvent;
}

namespace Vorel::Views {

class NumberCounter;

class SaleTotalView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList&) {}

protected:
    /// Finds the counter on its object.
    void Awake() override;
    /// Listens for the sale, as the evaluation screen does.
    void Start() override;

private:
    Engine::Handle<NumberCounter> _counter;
};

}  // namespace Vorel::Views
