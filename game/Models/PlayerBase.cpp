#include "Models/PlayerBase.h"

#include "Models/ICollectible.h"
#include "engine/physics/Collider.h"

namespace Vorel::Models {

void PlayerBase::OnTriggerEnter(Engine::Collider& other) {
    // Only the other collider's own object: a pickup's children and parents are not searched.
    if (auto* collectible = other.Owner().GetComponent<ICollectible>()) collectible->OnCollect(*this);
}

}  // namespace Vorel::Models
