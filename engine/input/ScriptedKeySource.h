#pragma once
// Key presses from a script, for headless runs and tests. Calls change what the
// next poll reports. A press or a release is never merged away: a press and a
// release of one key before the same poll are reported over two polls, so a
// quick tap still reaches the game as one frame with the key down.

#include <deque>
#include <vector>

#include "engine/input/IKeySource.h"
#include "engine/input/ScriptTimeline.h"

namespace Engine {

class ScriptedKeySource final : public IKeySource {
public:
    using Action = ScriptTimeline<ScriptedKeySource>::Action;

    /// Holds `key` down; a key already down is refused with an error line.
    void Press(KeyCode key);
    /// Lets `key` go; a key that is not down is refused with an error line.
    void Release(KeyCode key);
    /// Presses and releases `key`: it is down for exactly one poll.
    void Tap(KeyCode key);
    /// Runs `action` at the poll of world frame `frame`, before that poll reports; an action
    /// for a frame already past runs at the next poll. Ties run in the order they were added.
    void At(long frame, Action action);

    /// Whether the script has `key` down (after every call so far, polled or not).
    bool IsHeld(KeyCode key) const;
    /// Timeline actions that have not run yet.
    size_t PendingActions() const { return _timeline.Size(); }

    void Poll(long frame, std::vector<KeyCode>& held) override;

private:
    struct Command {
        KeyCode Key = KeyCode::Space;
        bool Down = false;
    };

    void ApplyPending();

    std::vector<KeyCode> _scripted;  ///< where the calls so far leave the keys
    std::vector<KeyCode> _reported;  ///< what the last poll reported
    std::deque<Command> _pending;    ///< calls no poll has reported yet, in call order
    ScriptTimeline<ScriptedKeySource> _timeline;
};

}  // namespace Engine
