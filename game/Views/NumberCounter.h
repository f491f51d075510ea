#pragma once
// A number on a text that counts to each new value instead of jumping to it, and
// gives a little pop when it gets there. Only what is drawn counts; the value
// itself is the caller's at once.

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Vorel::Views {

class NumberCounter : public Engine::Component {
public:
    float Seconds = 0.8f;  ///< how long a count lasts
    float Delay = 0;       ///< seconds a count waits before it starts (for coins on their way)
    std::string Prefix;    ///< written before the number
    std::string Suffix;    ///< written after it ("$")

    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f);

    /// Shows `value` at once, ending any count.
    void Show(int32_t value);
    /// Counts from the number shown to `value`, easing out over Seconds.
    void CountTo(int32_t value);
    /// The number drawn now.
    int32_t Shown() const { return _shown; }
    /// The number it counts to (or shows).
    int32_t Target() const { return _to; }

protected:
    /// Finds the text on its object.
    void Awake() override;
    /// One step of a running count.
    void Update() override;

private:
    void Write(int32_t value);

    Engine::Handle<Engine::Text> _text;
    int32_t _from = 0;
    int32_t _to = 0;
    int32_t _shown = 0;
    float _t = 1;  ///< count progress 0..1; 1 when no count runs
    float _wait = 0;  ///< seconds left before the running count moves
};

}  // namespace Vorel::Views
