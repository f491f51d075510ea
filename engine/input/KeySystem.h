#pragma once
// Turns what the key source holds each frame into this frame's presses and
// releases. It runs in the input phase, before per-frame steps, so gameplay asks
// "was C pressed this frame?" in its Update and every component asking in the
// same frame gets the same answer.

#include <bitset>
#include <memory>
#include <vector>

#include "engine/frame/World.h"
#include "engine/input/IKeySource.h"
#include "engine/input/KeyCode.h"

namespace Engine {

class KeySystem final : public ISystem {
public:
    explicit KeySystem(World& world);

    /// Where keys come from from the next frame on; null for none. Keys the previous
    /// source held are released at the next frame.
    void SetSource(std::shared_ptr<IKeySource> source);
    /// The source polled each frame, or null.
    IKeySource* Source() const { return _source.get(); }
    /// The same source, shared: for a source put in front of it (a recording) that must keep it alive.
    const std::shared_ptr<IKeySource>& SharedSource() const { return _source; }

    /// True only in the frame the key went down.
    bool GetKeyDown(KeyCode key) const { return Test(_down, key); }
    /// True in every frame the key is held, the frame it went down included.
    bool GetKey(KeyCode key) const { return Test(_held, key); }
    /// True only in the frame the key was let go.
    bool GetKeyUp(KeyCode key) const { return Test(_up, key); }

    /// Polls the source and works out this frame's changes (the input phase calls it).
    void Update();

private:
    using KeySet = std::bitset<c_keyCount>;
    static bool Test(const KeySet& keys, KeyCode key);

    World& _world;
    std::shared_ptr<IKeySource> _source;
    std::vector<KeyCode> _polled;
    KeySet _held;
    KeySet _down;
    KeySet _up;
};

}  // namespace Engine
