/*
 * Keeps an animator's named parameters, the clip it is playing and the state it rests in, and logs
 * each parameter change. Setters go through Write and getters through Read, both over a value
 * table filled from the declared parameters on first use. Once a frame LateUpdate ages the current
 * clip, settles its state if it has run out, and then lets the first transition row that holds
 * start a clip, clearing the trigger that fired it. Setters only change values, so a clip starts
 * at the next Advance and not inside the setter.
 */
#include "engine/fx/Animator.h"

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

std::string_view KindName(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::Bool: return "bool";
        case AnimatorParameterKind::Trigger: return "trigger";
        case AnimatorParameterKind::Float: return "float";
        case AnimatorParameterKind::Int: return "int";
    }
    return "unknown";
}

long CurrentFrame() { return World::HasCurrent() ? World::Current().GetClock().FrameCount : 0; }

}  // namespace

void AnimatorParameter::Fields(FieldListOf<AnimatorParameter>& f) {
    f.Add("Name", &AnimatorParameter::Name);
    f.Add("Kind", &AnimatorParameter::Kind);
    f.Add("DefaultBool", &AnimatorParameter::DefaultBool);
    f.Add("DefaultFloat", &AnimatorParameter::DefaultFloat);
    f.Add("DefaultInt", &AnimatorParameter::DefaultInt);
}

void AnimatorClip::Fields(FieldListOf<AnimatorClip>& f) {
    f.Add("Name", &AnimatorClip::Name);
    f.Add("Duration", &AnimatorClip::Duration);
    f.Add("State", &AnimatorClip::State);
}

void AnimatorTransition::Fields(FieldListOf<AnimatorTransition>& f) {
    f.Add("Parameter", &AnimatorTransition::Parameter);
    f.Add("Clip", &AnimatorTransition::Clip);
    f.Add("WhenTrue", &AnimatorTransition::WhenTrue);
}

void Animator::Fields(FieldList& f) {
    f.Add("Parameters", &Animator::Parameters);
    f.Add("Clips", &Animator::Clips);
    f.Add("Transitions", &Animator::Transitions);
    f.Add("EntryState", &Animator::EntryState);
}

// ---- parameters -------------------------------------------------------------------

// Built on first use rather than at creation: code that adds an animator and then
// fills in its declaration (tests, tools) must see the declared defaults.
void Animator::EnsureBuilt() const {
    if (_built) return;
    // The table is filled once, so later edits to Parameters no longer reach the values. The flag,
    // the table and the warned names are mutable because const getters also come through here.
    _built = true;
    for (auto& p : Parameters) {
        Value v;
        v.Kind = p.Kind;
        v.Flag = p.Kind == AnimatorParameterKind::Bool && p.DefaultBool;
        v.Number = p.DefaultFloat;
        v.Whole = p.DefaultInt;
        // emplace keeps the entry already there, so of two parameters declared with the same name
        // the first wins.
        _values.emplace(p.Name, v);
    }
}

void Animator::WarnOnce(std::string_view name, const std::string& text) const {
    // Keyed by name alone: once a name has been warned about as unknown, a later kind mismatch on
    // it stays silent.
    if (!_warned.emplace(name).second) return;
    Log::Warning(text);
}

Animator::Value* Animator::Read(std::string_view name, AnimatorParameterKind kind) const {
    EnsureBuilt();
    auto it = _values.find(name);
    if (it == _values.end()) {
        // Unlike Write, a read adds no entry, so asking for an unknown name does not make
        // HasParameter true.
        WarnOnce(name, "Animator on " + Owner().Path() + " has no parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (it->second.Kind != kind) {
        WarnOnce(name, "Animator on " + Owner().Path() + " has no " + std::string(KindName(kind)) +
                           " parameter \"" + std::string(name) + "\" (it is a " +
                           std::string(KindName(it->second.Kind)) + ")");
        return nullptr;
    }
    return &it->second;
}

Animator::Value* Animator::Write(std::string_view name, AnimatorParameterKind kind) {
    EnsureBuilt();
    auto it = _values.find(name);
    if (it == _values.end()) {
        WarnOnce(name, "Animator on " + Owner().Path() + " has no parameter \"" + std::string(name) + "\"");
        Value v;
        v.Kind = kind;
        // The pointer stays valid while other names are added, since a std::map does not move its
        // entries.
        return &_values.emplace(std::string(name), v).first->second;
    }
    // A value of the wrong kind is dropped: turning a declared bool into a float
    // would break the transitions that read it.
    return Read(name, kind);
}

void Animator::Record(std::string_view name, std::string value) {
    _history.push_back({CurrentFrame(), std::string(name), std::move(value)});
}

void Animator::SetBool(std::string_view name, bool value) {
    // Asked before Write, which may add the name. Otherwise a first SetBool("x", false) on an
    // undeclared name would find the fresh Flag already false and leave no history entry.
    bool known = HasParameter(name);
    Value* v = Write(name, AnimatorParameterKind::Bool);
    if (!v || (known && v->Flag == value)) return;
    v->Flag = value;
    Record(name, value ? "true" : "false");
}

bool Animator::GetBool(std::string_view name) const {
    const Value* v = Read(name, AnimatorParameterKind::Bool);
    return v && v->Flag;
}

void Animator::SetTrigger(std::string_view name) {
    Value* v = Write(name, AnimatorParameterKind::Trigger);
    if (!v) return;
    // Counted before the test for an already set flag: two calls before the next Advance give a
    // count of 2 but one "set" entry, and the clip starts once.
    ++_triggerCounts[std::string(name)];
    if (v->Flag) return;
    v->Flag = true;
    Record(name, "set");
}

void Animator::ResetTrigger(std::string_view name) {
    Value* v = Write(name, AnimatorParameterKind::Trigger);
    if (!v || !v->Flag) return;
    v->Flag = false;
    Record(name, "reset");
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Value* v = Read(name, AnimatorParameterKind::Trigger);
    return v && v->Flag;
}

void Animator::SetFloat(std::string_view name, float value) {
    bool known = HasParameter(name);
    Value* v = Write(name, AnimatorParameterKind::Float);
    // A NaN never compares equal, so setting NaN again is recorded each time.
    if (!v || (known && v->Number == value)) return;
    v->Number = value;
    Record(name, FloatText::Shortest(value));
}

float Animator::GetFloat(std::string_view name) const {
    const Value* v = Read(name, AnimatorParameterKind::Float);
    return v ? v->Number : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    bool known = HasParameter(name);
    Value* v = Write(name, AnimatorParameterKind::Int);
    if (!v || (known && v->Whole == value)) return;
    v->Whole = value;
    Record(name, std::to_string(value));
}

int Animator::GetInteger(std::string_view name) const {
    const Value* v = Read(name, AnimatorParameterKind::Int);
    return v ? v->Whole : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    EnsureBuilt();
    return _values.find(name) != _values.end();
}

int Animator::TriggerCount(std::string_view name) const {
    auto it = _triggerCounts.find(name);
    return it == _triggerCounts.end() ? 0 : it->second;
}

// ---- clips ------------------------------------------------------------------------

const std::string& Animator::CurrentState() const { return _stateSet ? _state : EntryState; }

float Animator::ClipDuration() const {
    // Looked up by name on each call, so the result follows edits to Clips and is 0 if the playing
    // clip has been removed.
    const AnimatorClip* clip = _clip.empty() ? nullptr : FindClip(_clip);
    return clip ? clip->Duration : 0.0f;
}

void Animator::LateUpdate() { Advance(Time::DeltaTime()); }

void Animator::Advance(float dt) {
    EnsureBuilt();
    if (!_clip.empty()) {
        _clipTime += dt;
        const AnimatorClip* clip = FindClip(_clip);
        // With Duration 1, a time of 0.98 and a dt of 0.04, the sum 1.02 ends the clip, and the
        // extra 0.02 is not carried into the next one. A clip no longer in Clips ends here too,
        // leaving the state as it was.
        if (!clip || _clipTime >= clip->Duration) {
            if (clip && !clip->State.empty()) {
                _state = clip->State;
                _stateSet = true;
            }
            _clip.clear();
            _clipTime = 0;
        }
    }
    // Comes after the clip has ended, so a successor can start in the same call, at time 0. It
    // also runs while a clip is still playing, which a transition may then cut short.
    FireTransition();
}

void Animator::FireTransition() {
    for (size_t i = 0; i < Transitions.size(); ++i) {
        const AnimatorTransition& t = Transitions[i];
        const AnimatorClip* clip = FindClip(t.Clip);
        if (!clip) {
            // The row index goes into the set once, so a bad row warns a single time although it
            // is tried every frame. It is skipped and does not block the rows below it.
            if (_badTransitions.insert(i).second)
                Log::Warning("Animator on " + Owner().Path() + " has no clip \"" + t.Clip + "\" for parameter \"" +
                             t.Parameter + "\"");
            continue;
        }
        auto it = _values.find(t.Parameter);
        if (it != _values.end() && (it->second.Kind == AnimatorParameterKind::Float ||
                                    it->second.Kind == AnimatorParameterKind::Int)) {
            if (_badTransitions.insert(i).second)
                Log::Warning("Animator on " + Owner().Path() + " cannot start clip \"" + t.Clip + "\" from " +
                             std::string(KindName(it->second.Kind)) + " parameter \"" + t.Parameter + "\"");
            continue;
        }
        if (!Holds(t, *clip)) continue;
        // Holds is false for an unknown name, so `it` points at a real value from here on.
        if (it->second.Kind == AnimatorParameterKind::Trigger) {
            // Left set, the trigger would restart the clip every frame. Only the firing row's
            // trigger is cleared: a second one set in the same frame stays set and can fire on the
            // next Advance, replacing this clip.
            it->second.Flag = false;
            Record(t.Parameter, "consumed");
        }
        StartClip(*clip);
        return;
    }
}

// A trigger fires whenever it is set, restarting its clip if need be. A bool is a
// condition rather than an event, so it must not restart its clip every frame: it
// fires only while the animator neither plays that clip nor rests in its state.
bool Animator::Holds(const AnimatorTransition& t, const AnimatorClip& clip) const {
    auto it = _values.find(t.Parameter);
    if (it == _values.end()) return false;
    const Value& v = it->second;
    if (v.Kind == AnimatorParameterKind::Trigger) return v.Flag;
    if (v.Flag != t.WhenTrue) return false;  // a bool: FireTransition skipped floats and ints
    if (_clip == clip.Name) return false;
    // A clip without a State has nothing to rest in, so while its bool keeps the wanted value it
    // starts again as soon as it ends, and loops.
    return clip.State.empty() || CurrentState() != clip.State;
}

const AnimatorClip* Animator::FindClip(std::string_view name) const {
    // The first clip of a given name wins. The pointer leads into Clips, so it must not be kept
    // across a change to that vector.
    for (auto& c : Clips)
        if (c.Name == name) return &c;
    return nullptr;
}

void Animator::StartClip(const AnimatorClip& clip) {
    // Replaces whatever was playing without applying that clip's State: only a clip that runs to
    // its end changes the state.
    _clip = clip.Name;
    _clipTime = 0;
}

}  // namespace Engine
