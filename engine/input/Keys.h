#pragma once
// Static access to the key system of the current world, for gameplay code:
//     if (Keys::GetKeyDown(KeyCode::C)) ...

#include <memory>

#include "engine/input/KeySystem.h"

namespace Engine {

struct Keys {
    static KeySystem& System() { return World::Current().Get<KeySystem>(); }
    static bool GetKeyDown(KeyCode key) { return System().GetKeyDown(key); }
    static bool GetKey(KeyCode key) { return System().GetKey(key); }
    static bool GetKeyUp(KeyCode key) { return System().GetKeyUp(key); }
    static void SetSource(std::shared_ptr<IKeySource> source) { System().SetSource(std::move(source)); }
};

}  // namespace Engine
