#pragma once
// The actions of an input script, keyed by the world frame whose poll runs them.
// The scripted finger and key sources each keep one, for actions on themselves.

#include <cstddef>
#include <functional>
#include <map>
#include <utility>

namespace Engine {

template <class Source>
class ScriptTimeline {
public:
    using Action = std::function<void(Source&)>;

    /// Keeps `action` for the poll of `frame`; an empty action is dropped. Ties keep the order they were added in.
    void Add(long frame, Action action) {
        if (action) _actions.emplace(frame, std::move(action));
    }

    /// Runs on `source` every action due at or before `frame`, earliest first.
    void RunDue(long frame, Source& source) {
        // One at a time from the front, so an action may add another for this same frame.
        while (!_actions.empty() && _actions.begin()->first <= frame) {
            Action action = std::move(_actions.begin()->second);
            _actions.erase(_actions.begin());
            action(source);
        }
    }

    /// Actions that have not run yet.
    size_t Size() const { return _actions.size(); }

private:
    std::multimap<long, Action> _actions;
};

}  // namespace Engine
