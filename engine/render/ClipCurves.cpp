#include "engine/render/ClipCurves.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/Animator.h"

namespace Engine {
namespace {

constexpr float c_tau = 6.2831853f;

/// A bump that rises and falls back to 0 over t in 0..1, its peak early.
float Bump(float t) { return std::sin(3.14159265f * std::sqrt(Clamp01(t))); }

/// Volume kept: stretched up by `s`, thinner across.
Vec3 Squash(float s) {
    const float across = 1 / std::sqrt(std::max(s, 0.2f));
    return {across, s, across};
}

}  // namespace

Mat4 LookPose::Matrix() const {
    return glm::translate(Mat4(1), Offset) * glm::mat4_cast(Engine::Euler(Turn)) * glm::scale(Mat4(1), Scale);
}

namespace ClipCurves {

std::optional<LookPose> OfClip(std::string_view name, float time, float duration) {
    const float t = duration > 0 ? Clamp01(time / duration) : 1.0f;
    LookPose p;
    if (name == "Run") {
        // Crouches, then springs up a little taller as it sets off.
        const float s = t < 0.35f ? 1 - 0.22f * Bump(t / 0.35f) : 1 + 0.12f * Bump((t - 0.35f) / 0.65f);
        p.Scale = Squash(s);
        p.Offset.y = 0.15f * (t < 0.35f ? 0.0f : Bump((t - 0.35f) / 0.65f));
        return p;
    }
    if (name == "Stop") {
        p.Scale = Squash(1 - 0.15f * Bump(t));
        return p;
    }
    if (name == "Reward") {
        // A quick swell and back, on every gain.
        p.Scale = Vec3(1 + 0.25f * Bump(t));
        return p;
    }
    if (name == "Polish") {
        // A proud pop and one turn.
        p.Scale = Vec3(1 + 0.3f * Bump(t));
        p.Turn.y = 360 * (1 - (1 - t) * (1 - t));
        return p;
    }
    return std::nullopt;
}

std::optional<LookPose> OfState(std::string_view name, double time) {
    LookPose p;
    if (name == "Running") {
        // Glides with a soft bob and a slight rock, as if skating on the track.
        const float phase = float(std::fmod(time * 1.6, 1.0)) * c_tau;
        p.Offset.y = 0.06f * std::sin(phase);
        p.Turn.z = 3 * std::sin(phase * 0.5f);
        return p;
    }
    if (name == "Presenting") {
        const float phase = float(std::fmod(time * 0.8, 1.0)) * c_tau;
        p.Scale = Vec3(1 + 0.035f * std::sin(phase));
        return p;
    }
    return std::nullopt;
}

std::optional<LookPose> OfAnimator(const Animator& animator, double worldTime) {
    if (!animator.CurrentClip().empty()) {
        const float duration = animator.ClipDuration();
        if (auto pose = OfClip(animator.CurrentClip(), animator.ClipTime(), duration)) return pose;
    }
    return OfState(animator.CurrentState(), worldTime);
}

}  // namespace ClipCurves
}  // namespace Engine
