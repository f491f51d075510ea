#pragma once

namespace Vorel::Models {

class PlayerBase;

/// A pickup, hazard or zone on the track; the body hands itself to it on contact.
class ICollectible {
public:
    virtual ~ICollectible() = default;
    /// The body's trigger contact with this object began. As a rule the collectible
    /// destroys its own object so that it fires once.
    virtual void OnCollect(PlayerBase& player) = 0;
};

}  // namespace Vorel::Models
