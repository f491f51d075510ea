#pragma once
// Touches from a script, for headless runs and tests. Calls change what the next
// poll reports. Several moves of one finger between two polls merge into its last
// position, as a touch screen reports them; but a down or an up is never merged
// away: a press and a release of one finger before the same poll are reported over
// two polls, so a quick tap still reaches the game.

#include <deque>
#include <vector>

#include "engine/input/IFingerSource.h"
#include "engine/input/ScriptTimeline.h"

namespace Engine {

class ScriptedFingerSource final : public IFingerSource {
public:
    using Action = ScriptTimeline<ScriptedFingerSource>::Action;

    /// Puts finger `id` down at `position` (pixels); an id already down is refused with an error line.
    void Press(int id, Vec2 position);
    /// Moves a held finger to `position` (pixels); a finger that is not down is refused with an error line.
    void MoveTo(int id, Vec2 position);
    /// Moves a held finger by `delta` (pixels) from where the script last put it.
    void MoveBy(int id, Vec2 delta);
    /// Lifts a held finger; a finger that is not down is refused with an error line.
    void Release(int id);
    /// Runs `action` at the poll of world frame `frame`, before that poll reports; an action
    /// for a frame already past runs at the next poll. Ties run in the order they were added.
    void At(long frame, Action action);

    /// Whether the script has finger `id` down (after every call so far, polled or not).
    bool IsHeld(int id) const;
    /// Timeline actions that have not run yet.
    size_t PendingActions() const { return _timeline.Size(); }

    void Poll(long frame, std::vector<Touch>& touches) override;

private:
    enum class Kind { Press, Move, Release };
    struct Command {
        Kind What = Kind::Move;
        int Id = 0;
        Vec2 Position{0, 0};
    };

    void ApplyPending();
    void Apply(const Command& command);
    static Touch* FindIn(std::vector<Touch>& touches, int id);

    std::vector<Touch> _scripted;  ///< where the calls so far leave the fingers
    std::vector<Touch> _reported;  ///< what the last poll reported
    std::deque<Command> _pending;  ///< calls no poll has reported yet, in call order
    ScriptTimeline<ScriptedFingerSource> _timeline;
};

}  // namespace Engine
