/*
 * Runs single cuts on the target from the keyboard. While active, each frame passes the cutter's
 * hit position to the cut planes, and the shift they return goes into the cut. The cut reports its
 * end through a callback, which switches the bench off again.
 */
#include "Test/CutTester.h"

#include "Models/CutPlanes.h"
#include "engine/input/Keys.h"
#include "engine/log/Log.h"

namespace Vorel::Test {

void CutTester::Fields(Engine::FieldList& f) {
    f.Add("Cutters", &CutTester::Cutters);
    f.Add("Target", &CutTester::Target);
}

void CutTester::Start() {
    if (auto* target = Target.TryGet()) Models::Upgrade::Cutter::FitCollider(*target);
}

void CutTester::Activate(bool state) {
    _active = state;
    if (auto* planes = Models::CutPlanes::Find(Target.TryGet())) planes->ActivateCutPlanes(state);
}

void CutTester::Update() {
    if (Engine::Keys::GetKeyDown(Engine::KeyCode::C)) Activate(!_active);
    if (!_active) return;
    auto* cutter = Cutters.empty() ? nullptr : Cutters.front().TryGet();
    auto* target = Target.TryGet();
    auto* planes = target ? target->GetComponent<Models::CutPlanes>() : nullptr;
    if (!cutter || !planes) {
        Engine::Log::Error(Owner().Path() + ": the cut tester needs a cutter and a target with cut planes");
        // Going inactive keeps this error from being logged again every frame.
        Activate(false);
        return;
    }
    // Done before the key check, so the planes follow the hit position on frames without a cut
    // too.
    const Engine::Vec3 shift = planes->SetCutPlanes(cutter->HitPos);
    // One cut at a time: a second one would sweep markers the first is about to destroy.
    if (!Engine::Keys::GetKeyDown(Engine::KeyCode::E) || cutter->IsCutting()) return;
    // The callback holds a handle, since the bench may be gone when the cut ends.
    Engine::Handle<CutTester> self(this);
    cutter->ExecuteCut(planes->GetPlanes(), shift, 1, [self] {
        if (auto* bench = self.TryGet()) bench->CutDone();
    });
}

void CutTester::CutDone() {
    if (auto* planes = Models::CutPlanes::Find(Target.TryGet())) planes->ActivatePlane(0, false);
    Activate(false);
}

}  // namespace Vorel::Test
