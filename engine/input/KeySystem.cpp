/*
 * Polls the key source in the input phase and compares the result with the last frame's keys to
 * find presses and releases.
 */
#include "engine/input/KeySystem.h"

namespace Engine {

KeySystem::KeySystem(World& world) : _world(world) {
    world.AddHook(World::Phase::Input, [this] { Update(); });
}

void KeySystem::SetSource(std::shared_ptr<IKeySource> source) { _source = std::move(source); }

bool KeySystem::Test(const KeySet& keys, KeyCode key) {
    const int index = static_cast<int>(key);
    return index >= 0 && index < c_keyCount && keys.test(static_cast<size_t>(index));
}

void KeySystem::Update() {
    _polled.clear();
    if (_source) _source->Poll(_world.GetClock().FrameCount, _polled);
    KeySet now;
    for (KeyCode key : _polled) {
        const int index = static_cast<int>(key);
        if (index >= 0 && index < c_keyCount) now.set(static_cast<size_t>(index));
    }
    // Both differences need the old _held, so it is replaced last. With C held before and D now,
    // _down is D and _up is C.
    _down = now & ~_held;
    _up = _held & ~now;
    _held = now;
}

}  // namespace Engine
