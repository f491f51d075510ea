#include "engine/tween/BlendTrack.h"

#include "engine/core/Transform.h"

namespace Engine {

BlendTrack::BlendTrack(Transform& target, Channel channel, Vec3 by) : _target(&target), _channel(channel), _by(by) {}

void BlendTrack::Begin(bool) {
    // Always relative; nothing is read, the start is "nothing applied yet".
    _applied = Vec3(0, 0, 0);
    _appliedTurn = c_identity;
}

void BlendTrack::Write(const TweenPoint& point) {
    const float share = static_cast<float>(point.Cycle) + point.Eased;
    const Vec3 applied = point.Cycle == 0 && point.Eased == 1 ? _by : _by * share;
    const Vec3 step = applied - _applied;
    _applied = applied;
    switch (_channel) {
    case Channel::Position: _target->SetPosition(_target->Position() + step); break;
    case Channel::LocalPosition: _target->SetLocalPosition(_target->LocalPosition() + step); break;
    case Channel::LocalScale: _target->SetLocalScale(_target->LocalScale() + step); break;
    case Channel::Rotation: {
        // Turning by Euler(by * share) in steps telescopes to exactly that turn,
        // and an Euler of 360 degrees still spins once round.
        const Quat turn = Euler(applied);
        const Quat delta = turn * glm::inverse(_appliedTurn);
        _appliedTurn = turn;
        _target->SetRotation(glm::normalize(delta * _target->Rotation()));
        break;
    }
    }
}

}  // namespace Engine
