#pragma once

#include <cstdint>

#include "Models/ICollectible.h"
#include "engine/core/GameObject.h"

namespace Vorel::Models {

/// A value pickup: adds a fixed amount to the body's value, once.
class BasicCollectible : public Engine::Component, public ICollectible {
public:
    int32_t Value = 0;  ///< added to the body's Score; negative lowers it

    static void Fields(Engine::FieldList& f) { f.Add("Value", &BasicCollectible::Value); }

    /// Adds Value to the body's Score and removes the pickup.
    void OnCollect(PlayerBase& player) override;

private:
    bool _collected = false;  ///< a second contact before the removal at the frame's end must not pay twice
};

}  // namespace Vorel::Models
