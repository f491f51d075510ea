#pragma once
// A display of accessories: when it is switched on, it shows the mesh of the
// unlocked accessory that stands last in its list. It only ever switches meshes
// on, so the scene decides what shows while nothing is unlocked.

#include <vector>

#include "Models/Accessory.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Serialization.h"

namespace Vorel {

class AccessoryMesh : public Engine::Component {
public:
    std::vector<Engine::Handle<Models::Accessory>> Accs;   ///< accessories this display can show
    std::vector<Engine::Handle<Engine::GameObject>> Meshes;  ///< the mesh of each, at the same position

    static void Fields(Engine::FieldList& f) {
        f.Add("Accs", &AccessoryMesh::Accs);
        f.Add("Meshes", &AccessoryMesh::Meshes);
    }

protected:
    /// Switches on the mesh of the last unlocked accessory of Accs, if any.
    void OnEnable() override;
};

}  // namespace Vorel
