/*
 * Keeps two key lists joined by a command queue: calls are checked against the first and change it
 * at once, while the second changes only in a poll, which hands out a copy.
 */
#include "engine/input/ScriptedKeySource.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/log/Log.h"

namespace Engine {

namespace {
void Refuse(const char* call, KeyCode key, const char* why) {
    Log::Error(std::string("ScriptedKeySource.") + call + ": key " + std::string(KeyName(key)) + " " + why);
}
}  // namespace

bool ScriptedKeySource::IsHeld(KeyCode key) const {
    return std::find(_scripted.begin(), _scripted.end(), key) != _scripted.end();
}

void ScriptedKeySource::Press(KeyCode key) {
    if (IsHeld(key)) return Refuse("Press", key, "is already down");
    _scripted.push_back(key);
    _pending.push_back({key, true});
}

void ScriptedKeySource::Release(KeyCode key) {
    if (!IsHeld(key)) return Refuse("Release", key, "is not down");
    std::erase(_scripted, key);
    _pending.push_back({key, false});
}

void ScriptedKeySource::Tap(KeyCode key) {
    // Press alone would refuse, but the Release after it would still let go a key held earlier.
    if (IsHeld(key)) return Refuse("Tap", key, "is already down");
    Press(key);
    Release(key);
}

void ScriptedKeySource::At(long frame, Action action) {
    _timeline.Add(frame, std::move(action));
}

void ScriptedKeySource::Poll(long frame, std::vector<KeyCode>& held) {
    // Due actions run first, so that the calls they make are queued before this poll applies the
    // queue.
    _timeline.RunDue(frame, *this);
    ApplyPending();
    held = _reported;
}

void ScriptedKeySource::ApplyPending() {
    // A second change of one key in the same poll would cancel the first one out,
    // so it waits for the next poll, with everything after it for that key.
    std::set<KeyCode> changed;
    std::deque<Command> later;
    // Two taps before one poll queue down, up, down, up: four polls each apply one and carry the
    // rest over.
    for (const Command& command : _pending) {
        if (changed.contains(command.Key)) {
            later.push_back(command);
            continue;
        }
        changed.insert(command.Key);
        // Refused calls never queue, so one key's changes alternate and it is never listed twice.
        if (command.Down) _reported.push_back(command.Key);
        else std::erase(_reported, command.Key);
    }
    _pending = std::move(later);
}

}  // namespace Engine
