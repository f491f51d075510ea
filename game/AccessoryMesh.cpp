#include "AccessoryMesh.h"

namespace Vorel {

void AccessoryMesh::OnEnable() {
    for (size_t i = Accs.size(); i-- > 0;) {
        const Models::Accessory* accessory = Accs[i].TryGet();
        if (!accessory || !accessory->IsUnlocked) continue;
        // A list of meshes shorter than the accessories has nothing to show for this one.
        if (i < Meshes.size())
            if (Engine::GameObject* mesh = Meshes[i].TryGet()) mesh->SetActive(true);
        return;
    }
}

}  // namespace Vorel
