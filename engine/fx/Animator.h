#pragma once
// Named parameters that gameplay sets ("run", "play", "polish") and a small table
// of clips they start. There is no skeleton or curve here: what a clip moves is
// the renderer's business (ClipCurves names the moves by clip and state);
// gameplay and tests only need to know which clip plays, for how long, and in
// which state the animator settles.

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Engine {

enum class AnimatorParameterKind { Bool, Trigger, Float, Int };

template <>
struct EnumNames<AnimatorParameterKind> {
    static constexpr std::array<std::pair<AnimatorParameterKind, std::string_view>, 4> Values{{
        {AnimatorParameterKind::Bool, "Bool"},
        {AnimatorParameterKind::Trigger, "Trigger"},
        {AnimatorParameterKind::Float, "Float"},
        {AnimatorParameterKind::Int, "Int"},
    }};
};

/// A parameter a template declares, with the value it starts from.
struct AnimatorParameter {
    std::string Name;
    AnimatorParameterKind Kind = AnimatorParameterKind::Bool;
    bool DefaultBool = false;  ///< start value of a bool (a trigger always starts unset)
    float DefaultFloat = 0;    ///< start value of a float
    int DefaultInt = 0;        ///< start value of an int

    static void Fields(FieldListOf<AnimatorParameter>& f);
};

/// A clip: how long it plays and the state it leaves the animator in.
struct AnimatorClip {
    std::string Name;
    float Duration = 1;  ///< seconds of scaled time
    std::string State;   ///< state once the clip has played through; empty keeps the state it had

    static void Fields(FieldListOf<AnimatorClip>& f);
};

/// A row of the transition table: a trigger, or a bool holding `WhenTrue`, starts `Clip`.
struct AnimatorTransition {
    std::string Parameter;
    std::string Clip;
    bool WhenTrue = true;  ///< for a bool: the value that starts the clip; ignored for triggers

    static void Fields(FieldListOf<AnimatorTransition>& f);
};

/// One entry of the parameter history.
struct AnimatorChange {
    long Frame = 0;     ///< frame count of the world when it changed (0 outside a world)
    std::string Name;
    std::string Value;  ///< "true"/"false", a number, or "set"/"reset"/"consumed" for triggers
    bool operator==(const AnimatorChange&) const = default;
};

class Animator final : public Component {
public:
    std::vector<AnimatorParameter> Parameters;    ///< declared parameters with their start values
    std::vector<AnimatorClip> Clips;
    std::vector<AnimatorTransition> Transitions;  ///< checked in order; the first that holds fires
    std::string EntryState;                       ///< the state before any clip has played

    static void Fields(FieldList& f);

    // Parameters. A name the animator does not declare is warned about once and then
    // kept with the kind it was first set as, so the game goes on.
    void SetBool(std::string_view name, bool value);
    /// The bool's value; false for a name that is not a bool.
    bool GetBool(std::string_view name) const;
    /// Sets the trigger until a transition consumes it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    /// The float's value; 0 for a name that is not a float.
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    /// The int's value; 0 for a name that is not an int.
    int GetInteger(std::string_view name) const;
    /// True once the name is declared or has been set.
    bool HasParameter(std::string_view name) const;

    // Clips.
    /// The clip playing now, or empty.
    const std::string& CurrentClip() const { return _clip; }
    /// Seconds into the current clip; 0 when none plays.
    float ClipTime() const { return _clipTime; }
    /// The current clip's Duration; 0 when none plays.
    float ClipDuration() const;
    const std::string& CurrentState() const;

    // Records for tests and the transcript.
    /// Every change of a parameter value, oldest first.
    const std::vector<AnimatorChange>& History() const { return _history; }
    void ClearHistory() { _history.clear(); }
    /// How often SetTrigger was called with this name (set again while set included).
    int TriggerCount(std::string_view name) const;

    /// Advances the current clip, then fires at most one transition. Runs after every
    /// per-frame step, so a trigger set this frame is consumed this frame.
    void LateUpdate() override;

private:
    struct Value {
        AnimatorParameterKind Kind = AnimatorParameterKind::Bool;
        bool Flag = false;  ///< bool value, or whether a trigger is set
        float Number = 0;
        int Whole = 0;
    };
    using ValueMap = std::map<std::string, Value, std::less<>>;

    void EnsureBuilt() const;
    /// The value of `name` if it has `kind`; warns once and returns null otherwise.
    Value* Read(std::string_view name, AnimatorParameterKind kind) const;
    /// The value of `name` to write, created if undeclared; null for another kind.
    Value* Write(std::string_view name, AnimatorParameterKind kind);
    void WarnOnce(std::string_view name, const std::string& text) const;
    void Record(std::string_view name, std::string value);

    void Advance(float dt);
    void FireTransition();
    bool Holds(const AnimatorTransition& t, const AnimatorClip& clip) const;
    const AnimatorClip* FindClip(std::string_view name) const;
    void StartClip(const AnimatorClip& clip);

    mutable ValueMap _values;
    mutable bool _built = false;
    mutable std::set<std::string, std::less<>> _warned;
    std::set<size_t> _badTransitions;  ///< rows already warned about
    std::map<std::string, int, std::less<>> _triggerCounts;
    std::vector<AnimatorChange> _history;
    std::string _clip;
    float _clipTime = 0;
    std::string _state;
    bool _stateSet = false;  ///< false until a clip set a state: EntryState holds until then
};

}  // namespace Engine
