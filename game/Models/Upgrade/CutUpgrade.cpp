/*
 * Takes a gem through entry, cut and exit. Entry stores the gem and sets _inCut, which lets Update
 * slide the live lines and poll the cutter's CanCut. StartCut halts the runner and hands over to
 * the cutter, whose completion callback calls OnExit, as does leaving the gate. _didCut tells the
 * exit whether the gem still has to be turned.
 */
#include "Models/Upgrade/CutUpgrade.h"

#include "Control/ControlEvents.h"
#include "Models/CutPlanes.h"
#include "Utility/MessageBus.h"
#include "engine/log/Log.h"

namespace Vorel::Models::Upgrade {
namespace {

void PublishSpeed(float modifier, float steer) {
    Control::SpeedModifierEvent e;
    e.Modifier = modifier;
    e.SteerModifier = steer;
    Utility::MessageBus::Publish(e);
}

}  // namespace

void CutUpgrade::Fields(Engine::FieldList& f) {
    UpgradeBase::Fields(f);
    f.Add("CutIndex", &CutUpgrade::CutIndex);
    f.Add("CutCount", &CutUpgrade::CutCount);
}

void CutUpgrade::Awake() {
    _cutter = GetComponentInChildren<Cutter>(true);
    if (!_cutter) Engine::Log::Error(Owner().Path() + ": the cut gate has no Cutter to cut with");
}

void CutUpgrade::OnUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnUpgrade(player);
    _inCut = true;
    _target = player.Gem;
    // The cutter finds the gem by raycast, so a mesh collider that has no mesh yet is given the
    // gem's first.
    if (auto* target = _target.TryGet()) Cutter::FitCollider(*target);
    if (auto* planes = CutPlanes::Find(_target.TryGet())) {
        planes->ActivatePlane(CutIndex, true);
        planes->ActivateCutPlanes(true);
    }
    auto* cutter = _cutter.TryGet();
    if (!cutter || !cutter->Side) PublishSpeed(0.4f, 0.2f);
}

void CutUpgrade::Update() {
    if (!_inCut) return;
    auto* target = _target.TryGet();
    auto* planes = target ? target->GetComponent<CutPlanes>() : nullptr;
    auto* cutter = _cutter.TryGet();
    // Reported at the entry already; the gem then just drives through.
    if (!planes || !cutter) return;
    // Computed before the CanCut test, so the lines also move on frames without a cut.
    const Engine::Vec3 shift = planes->SetCutPlanes(cutter->HitPos);
    if (!cutter->CanCut) return;
    StartCut(*cutter, *planes, shift);
}

void CutUpgrade::StartCut(Cutter& cutter, CutPlanes& planes, const Engine::Vec3& shift) {
    PublishSpeed(0, 0);
    cutter.SetTarget(_target.TryGet(), CutIndex);
    // The cut spans many frames, so the callback holds a handle and does nothing if the gate is
    // gone.
    Engine::Handle<CutUpgrade> self(this);
    cutter.ExecuteCut(planes.GetPlanes(), shift, CutCount, [self] {
        if (auto* gate = self.TryGet()) gate->OnExit();
    });
    // Once: the contacts stay live, but this gate never starts a second cut.
    SetEnabled(false);
    const float score = cutter.Side ? 1.0f : CutPlanes::AlignmentScore(shift);
    if (auto* player = _player.TryGet()) {
        player->CutScore += score;
        auto& journal = CutJournal::Instance();
        if (journal.Scores.SubscriberCount() > 0) journal.Scores.OnNext({Owner().Path(), score, player->CutScore});
    }
    _didCut = true;
}

// Can run twice for one gem, at the cut's completion and at its exit; the second run sets the same
// state again.
void CutUpgrade::OnExit() {
    _inCut = false;
    if (auto* target = _target.TryGet())
        if (auto* planes = target->GetComponent<CutPlanes>()) {
            planes->ActivatePlane(CutIndex, false);
            planes->ActivateCutPlanes(false);
        }
    PublishSpeed(1, 1);
}

void CutUpgrade::OnExitUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnExitUpgrade(player);
    OnExit();
    if (_didCut) return;
    // Checked after OnExit, so the runner has its speed back even when the count is unusable.
    if (CutCount < 1) {
        Engine::Log::Error(Owner().Path() + ": a cut gate needs a CutCount of 1 or more, got " +
                           std::to_string(CutCount) + "; the gem is not turned");
        return;
    }
    // The sum of the turns between the passes, so the gem leaves facing the same way cut or not.
    const float degrees = 360.0f / static_cast<float>(CutCount) * static_cast<float>(CutCount - 1);
    // With CutCount 4 this is 90 * 3 = 270 degrees, the three turns between four passes; with 1 it
    // is 0 and no tween starts.
    if (auto* target = _target.TryGet(); target && degrees != 0)
        Cutter::TurnAboutUp(target->GetTransform(), degrees, Cutter::c_turnSeconds);
}

}  // namespace Vorel::Models::Upgrade
