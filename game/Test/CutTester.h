#pragma once

#include <vector>

#include "Models/Upgrade/Cutter.h"
#include "engine/core/GameObject.h"

namespace Vorel::Test {

/// A bench for trying a cut with the keyboard, outside the game's flow: C shows or
/// hides the live cut lines of the target's first cut group, and E (while they show)
/// cuts that group once with the first cutter, as a cut gate would.
class CutTester : public Engine::Component {
public:
    std::vector<Engine::Handle<Models::Upgrade::Cutter>> Cutters;  ///< only the first is used; its target is set to Target
    Engine::Handle<Engine::GameObject> Target;  ///< a gem model with cut planes

    static void Fields(Engine::FieldList& f);

    /// Shows (true) or hides the live cut lines, and with them the bench's feed and its E key.
    void Activate(bool state);
    bool IsActive() const { return _active; }

protected:
    /// Gives the target's collider its mesh, so the first cutter's beam can find it.
    void Start() override;
    void Update() override;

private:
    /// After a cut the group's markers are gone: its lines go off and the bench rests.
    void CutDone();

    bool _active = false;
};

}  // namespace Vorel::Test
