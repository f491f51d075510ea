#include "Views/BonusView.h"

#include <string>

#include "Services/AdServiceProxy.h"
#include "Utility/MessageBus.h"
#include "Views/GameView.h"
#include "engine/core/FloatText.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineHandle.h"

namespace Vorel::Views {

namespace {
constexpr int32_t c_moneyPerIcon = 200;  ///< one flying icon per full 200 of the sale
constexpr float c_evalSeconds = 1;
constexpr float c_niceCutShare = 0.5f;   ///< a cut must beat this share of its maximum to be nice

/// A mark as the sale line writes it: the shortest decimal form, never an exponent,
/// so a whole number shows no decimal point.
std::string Number(float value) {
    return Engine::FloatText::ShortestFixed(value);
}

/// How much of its maximum a mark reached. A criterion that offers nothing (a level
/// without cut gates has a cut maximum of 0) was not met at all: no bar, no badge.
float Share(float value, float max) { return max > 0 ? value / max : 0.0f; }
}  // namespace

void BonusView::Fields(Engine::FieldList& f) {
    f.Add("_plusColor", &BonusView::_plusColor);
    f.Add("_negColor", &BonusView::_negColor);
    f.Add("_polish", &BonusView::_polish);
    f.Add("_color", &BonusView::_color);
    f.Add("_cut", &BonusView::_cut);
    f.Add("_ornament", &BonusView::_ornament);
    f.Add("_total", &BonusView::_total);
    f.Add("_moneySource", &BonusView::_moneySource);
    f.Add("_sold", &BonusView::_sold);
}

void BonusView::Awake() {
    _canvas = GetComponent<Engine::CanvasGroup>();
    _claimView = GetComponentInChildren<ClaimMultiplierView>(true);
}

void BonusView::Start() {
    Utility::MessageBus::OnEvent<Flow::ShowBonusEvent>().Subscribe(
        [this](const Flow::ShowBonusEvent& ev) { OnShowBonus(ev); }, this);
}

void BonusView::OnShowBonus(const Flow::ShowBonusEvent& ev) {
    if (Services::AdServiceProxy::ReviewReqAvailable()) Services::AdServiceProxy::ShowRateUs();
    _sold = ev.Total;
    if (auto* canvas = _canvas.TryGet()) {
        canvas->SetAlpha(1);
        canvas->BlocksRaycasts = true;
    }
    Engine::Handle<BonusView> self(this);
    StartRoutine(CoEval(ev));
    // The win ran inside the routine's first step; whatever it did, this screen must still be here.
    if (!self.TryGet()) return;
    if (auto* claim = _claimView.TryGet()) claim->InitClaimView(ev.Total, [self] {
            if (auto* view = self.TryGet()) view->OnClaim();
        });
}

Engine::Routine BonusView::CoEval(Flow::ShowBonusEvent ev) {
    if (auto* line = _color.TryGet())
        line->SetText((ev.Color > 0 ? "Color: " : "Wrong Color: ") + Number(ev.Color) + "$");
    if (auto* line = _cut.TryGet())
        line->SetText((ev.Cut > ev.CutMax * c_niceCutShare ? "Nice Cut: " : "Awful Cut: ") + Number(ev.Cut) + "$");
    if (auto* line = _ornament.TryGet())
        line->SetText((ev.Ornament > 0 ? "Ornament: " : "Wrong Ornament: ") + Number(ev.Ornament) + "$");
    if (auto* line = _color.TryGet()) line->SetFill(Share(ev.Color, ev.ColorMax));
    if (auto* line = _cut.TryGet()) line->SetFill(Share(ev.Cut, ev.CutMax));
    if (auto* line = _ornament.TryGet()) line->SetFill(Share(ev.Ornament, ev.OrnamentMax));
    Flow::LevelWinEvent win;
    win.Bonus = 0;
    Utility::MessageBus::Publish(win);
    co_await Engine::WaitForSeconds{c_evalSeconds};
}

void BonusView::OnClaim() {
    // The icons are only a show: the claim panel has already added the money.
    if (auto* source = _moneySource.TryGet()) source->EmitMoney(_sold / c_moneyPerIcon);
    if (auto* screen = GetScene() ? GetScene()->FindObjectOfType<GameView>() : nullptr) screen->OnClaim();
}

}  // namespace Vorel::Views
