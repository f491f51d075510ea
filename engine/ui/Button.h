#pragma once
// A tap target. A click is a finger that goes down and comes up over the button
// (the topmost element hit at both moments is one of its graphics, or anything
// on an object below it), while the button is interactable both times. A finger
// that presses one button and lifts over another clicks neither.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Engine {

class Button final : public Component {
public:
    bool Interactable = true;  ///< false ignores taps (canvas groups above can also switch it off)

    static void Fields(FieldList& f);

    /// Adds a handler run on every later click; an empty one is ignored.
    void AddListener(std::function<void()> listener);
    /// Drops every listener; a click already running still runs the ones it began with.
    void RemoveAllListeners() { _listeners.clear(); }

    /// Interactable, enabled on an active object, and every enclosing canvas group interactable.
    bool IsInteractable() const;
    /// Runs the listeners as a completed tap does (whether or not interactable). The
    /// listeners there when the click begins all run, in the order they were added,
    /// even if one of them adds or removes listeners.
    void Click();
    /// A finger went down on it and has not lifted yet, so it can be drawn pressed.
    bool IsHeld() const { return _fingersHeld > 0; }

private:
    friend class UiSystem;  // counts the fingers held on it

    std::vector<std::function<void()>> _listeners;
    int _fingersHeld = 0;
};

}  // namespace Engine
