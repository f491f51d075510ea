#pragma once
// Turns what the finger source touches each frame into finger notifications. It
// runs in the input phase of the frame, before per-frame steps, so gameplay reads
// this frame's touches in its Update.
//
// Each frame, for every finger in the order the fingers touched down:
//  - a new finger: OnFingerDown, then OnFingerUpdate with no movement;
//  - a held finger: OnFingerUpdate with its movement since the frame before;
//  - a finger the source no longer reports: OnFingerUp (and no update that frame),
//    after which it is dropped.
// Handlers may subscribe and dispose during a delivery (the subjects' rules).

#include <memory>
#include <optional>
#include <vector>

#include "engine/frame/World.h"
#include "engine/input/Finger.h"
#include "engine/input/IFingerSource.h"
#include "engine/reactive/Subject.h"

namespace Engine {

class InputSystem final : public ISystem {
public:
    /// Screen pixels of a 1080-wide portrait screen: the unit ScaledDelta is measured in.
    static constexpr float c_referenceWidth = 1080;
    static constexpr Vec2 c_defaultScreenSize{1080, 1920};

    explicit InputSystem(World& world);

    /// Where touches come from from the next frame on; null for none. Fingers of the
    /// previous source are lifted at the next frame, since their ids mean nothing to the new one.
    void SetSource(std::shared_ptr<IFingerSource> source);
    /// The source polled each frame, or null.
    IFingerSource* Source() const { return _source.get(); }
    /// The same source, shared: for a source put in front of it (a recording) that must keep it alive.
    const std::shared_ptr<IFingerSource>& SharedSource() const { return _source; }

    /// Screen size in pixels.
    Vec2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(Vec2 pixels);
    /// Factor from ScreenDelta to ScaledDelta: unless set, units per screen width /
    /// screen width, so a drag across the screen measures the same on every device.
    float ScalingFactor() const;
    void SetScalingFactor(float factor);
    /// Goes back to the factor that follows the screen width.
    void UseDefaultScaling() { _scalingOverride.reset(); }
    /// What a drag across the whole width measures in ScaledDelta (1080 unless set:
    /// reference pixels). The game picks it so that its controls feel the same everywhere.
    float UnitsPerScreenWidth() const { return _unitsPerWidth; }
    void SetUnitsPerScreenWidth(float units);

    /// Fingers held now, oldest first (those lifted this frame are gone already).
    std::vector<Finger*> Fingers() const;

    /// Before OnFingerDown, for engine systems that mark the finger first (the UI sets
    /// StartedOverUi), so that every gameplay handler sees the mark.
    Subject<Finger&>& BeforeFingerDown() { return _beforeDown; }
    /// A finger touched down; its update of the same frame follows.
    Subject<Finger&>& OnFingerDown() { return _down; }
    /// Each held finger, once every frame from the frame it touched down.
    Subject<Finger&>& OnFingerUpdate() { return _update; }
    /// A finger lifted; the object is dropped after this delivery.
    Subject<Finger&>& OnFingerUp() { return _up; }

    /// Polls the source and delivers this frame's notifications (the input phase calls it).
    void Update();

private:
    enum class Change { Down, Held, Up };
    struct Step {
        Finger* Target = nullptr;
        Change What = Change::Held;
    };

    void PlanSteps();
    void Move(Finger& finger, Vec2 position) const;
    Finger& Create(const Touch& touch);
    void Deliver(const Step& step);

    World& _world;
    std::shared_ptr<IFingerSource> _source;
    bool _liftAll = false;
    Vec2 _screenSize = c_defaultScreenSize;
    std::optional<float> _scalingOverride;
    float _unitsPerWidth = c_referenceWidth;
    std::vector<std::unique_ptr<Finger>> _fingers;  ///< held, oldest first
    std::vector<std::unique_ptr<Finger>> _lifting;  ///< lifted this frame, alive until their up is delivered
    std::vector<Touch> _touches;
    std::vector<Step> _steps;
    Subject<Finger&> _beforeDown;
    Subject<Finger&> _down;
    Subject<Finger&> _update;
    Subject<Finger&> _up;
};

}  // namespace Engine
