/*
 * Plays scripted finger actions as touches. Calls are checked against _scripted, the state once
 * everything queued has happened, and then wait in _pending; Poll moves them into _reported, the
 * touches it hands out. The two lists can differ for several polls, because a finger goes down or
 * up at most once in each.
 */
#include "engine/input/ScriptedFingerSource.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/log/Log.h"

namespace Engine {

namespace {
void Refuse(const char* call, int id, const char* why) {
    Log::Error(std::string("ScriptedFingerSource.") + call + ": finger " + std::to_string(id) + " " + why);
}
}  // namespace

Touch* ScriptedFingerSource::FindIn(std::vector<Touch>& touches, int id) {
    auto it = std::find_if(touches.begin(), touches.end(), [id](const Touch& t) { return t.Id == id; });
    return it == touches.end() ? nullptr : &*it;
}

bool ScriptedFingerSource::IsHeld(int id) const {
    return std::any_of(_scripted.begin(), _scripted.end(), [id](const Touch& t) { return t.Id == id; });
}

void ScriptedFingerSource::Press(int id, Vec2 position) {
    if (IsHeld(id)) return Refuse("Press", id, "is already down");
    _scripted.push_back({id, position});
    _pending.push_back({Kind::Press, id, position});
}

void ScriptedFingerSource::MoveTo(int id, Vec2 position) {
    Touch* touch = FindIn(_scripted, id);
    if (!touch) return Refuse("MoveTo", id, "is not down");
    touch->Position = position;
    _pending.push_back({Kind::Move, id, position});
}

void ScriptedFingerSource::MoveBy(int id, Vec2 delta) {
    Touch* touch = FindIn(_scripted, id);
    if (!touch) return Refuse("MoveBy", id, "is not down");
    // Starts from the scripted position, not the reported one, so moves add up before a poll: from
    // x 100, two calls of +10 queue 110 and then 120.
    MoveTo(id, touch->Position + delta);
}

void ScriptedFingerSource::Release(int id) {
    if (!IsHeld(id)) return Refuse("Release", id, "is not down");
    std::erase_if(_scripted, [id](const Touch& t) { return t.Id == id; });
    _pending.push_back({Kind::Release, id, {}});
}

void ScriptedFingerSource::At(long frame, Action action) {
    _timeline.Add(frame, std::move(action));
}

void ScriptedFingerSource::Poll(long frame, std::vector<Touch>& touches) {
    // Due actions run first, so that the commands they queue can take effect in this same poll.
    _timeline.RunDue(frame, *this);
    ApplyPending();
    touches = _reported;
}

void ScriptedFingerSource::ApplyPending() {
    // A second down or up of one finger in the same poll would cancel the first
    // one out, so it waits, with everything after it for that finger.
    std::set<int> flipped;
    // Fingers with a command put off in this poll; their later commands, moves included, must wait
    // too or they would overtake it.
    std::set<int> held;
    std::deque<Command> later;
    for (const Command& command : _pending) {
        bool flips = command.What != Kind::Move;
        // Press, Move, Release, Press of one finger takes three polls: the first applies Press and
        // Move, the second Release, the third the last Press. Other fingers are not delayed.
        if (held.contains(command.Id) || (flips && flipped.contains(command.Id))) {
            held.insert(command.Id);
            later.push_back(command);
            continue;
        }
        Apply(command);
        if (flips) flipped.insert(command.Id);
    }
    _pending = std::move(later);
}

void ScriptedFingerSource::Apply(const Command& command) {
    switch (command.What) {
        case Kind::Press:
            // Appending keeps the touches oldest first, as Poll has to report them.
            _reported.push_back({command.Id, command.Position});
            break;
        case Kind::Move:
            if (Touch* touch = FindIn(_reported, command.Id)) touch->Position = command.Position;
            break;
        case Kind::Release:
            std::erase_if(_reported, [&](const Touch& t) { return t.Id == command.Id; });
            break;
    }
}

}  // namespace Engine
